// What the asset pipeline's tests share: the bundle's font list, temporary folders that go
// away after the run, and a program runner that keeps its output.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after } from 'node:test';

export const FONTS = [
    'AbhayaLibre-ExtraBold.ttf', 'AbhayaLibre-Regular.ttf', 'AbhayaLibre-Medium.ttf', 'Vollkorn-Regular.ttf',
    'Vollkorn-SemiBold.ttf', 'HinaMincho-Regular.ttf', 'NotoSansCJK-Regular.ttc', 'NotoSansCJK-Bold.ttc',
    'DejaVuSans.ttf', 'DejaVuSans-Bold.ttf',
];

const made = [];
after(() => {
    for (const dir of made) fs.rmSync(dir, { recursive: true, force: true });
});

/// A fresh temporary folder, removed when the tests end.
export function tempDir(prefix) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
    made.push(dir);
    return dir;
}

/// Runs a program to its end without blocking the other tests: {code, stdout, stderr}.
export function runAsync(command, args) {
    return new Promise((resolve, reject) => {
        const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
        let stdout = '';
        let stderr = '';
        child.stdout.on('data', (d) => { stdout += d; });
        child.stderr.on('data', (d) => { stderr += d; });
        child.on('error', reject);
        child.on('close', (code) => resolve({ code, stdout, stderr }));
    });
}
