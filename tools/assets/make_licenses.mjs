#!/usr/bin/env node
// Writes LICENSES.md, the notices of the third-party art and fonts the bundle ships, from the
// licence files of the installed packages. Run it again after changing a package version:
//   node tools/assets/make_licenses.mjs [--out tools/assets/LICENSES.md]
// The build copies the committed file into the bundle; it never runs this script.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const MODULES = path.join(HERE, 'node_modules');

function read(file) {
    try {
        return fs.readFileSync(file, 'utf8');
    } catch (e) {
        console.error(`make_licenses: cannot read ${file} (${e.code}); install the packages first`);
        process.exit(1);
    }
}

function packageVersion(name) {
    return JSON.parse(read(path.join(MODULES, name, 'package.json'))).version;
}

/// Debian machine-readable copyright: the "Files: *" stanza and the full text of its licence.
function debianCopyright(file) {
    const stanzas = read(file).split(/\n\s*\n/).map((block) => {
        const fields = {};
        let last = null;
        for (const line of block.split('\n')) {
            const m = /^([A-Za-z-]+):\s?(.*)$/.exec(line);
            if (m && !line.startsWith(' ')) {
                last = m[1];
                fields[last] = [m[2]];
            } else if (last) {
                fields[last].push(line);
            }
        }
        return fields;
    });
    const unfold = (lines) => lines.map((l) => (l.trim() === '.' ? '' : l.replace(/^ /, ''))).join('\n').trim();
    const main = stanzas.find((s) => s.Files && s.Files[0].trim() === '*');
    if (!main) throw new Error(`${file} has no "Files: *" stanza`);
    const licenceName = main.License[0].trim();
    let body = unfold(main.License.slice(1));
    if (!body) {
        const standalone = stanzas.find((s) => !s.Files && s.License && s.License[0].trim() === licenceName);
        if (!standalone) throw new Error(`${file} has no text for licence ${licenceName}`);
        body = unfold(standalone.License.slice(1));
    }
    return { copyright: unfold(main.Copyright), licenceName, body };
}

/// An OFL font file's notice: its copyright lines, then the licence text.
function splitOfl(file) {
    const text = read(file).replace(/\r\n/g, '\n');
    const at = text.indexOf('-----------------------------------------------------------\nSIL OPEN FONT LICENSE');
    if (at < 0) throw new Error(`${file} holds no SIL Open Font License text`);
    return { header: text.slice(0, at).trim(), licence: text.slice(at).trim() };
}

function main() {
    let out = path.join(HERE, 'LICENSES.md');
    const i = process.argv.indexOf('--out');
    if (i > 0 && process.argv[i + 1]) out = process.argv[i + 1];

    const info = JSON.parse(read(path.join(MODULES, '@iconify-json', 'fluent-emoji', 'info.json')));
    // The icon set names its licence but ships no text: the MIT wording is the standard one,
    // taken here from the font packaging's own MIT file, with the art's copyright holder.
    const mit = read(path.join(MODULES, '@expo-google-fonts', 'abhaya-libre', 'LICENSE')).replace(/\r\n/g, '\n').trim();
    const mitBody = mit.slice(mit.indexOf('Permission is hereby granted'));
    const fonts = [
        ['Abhaya Libre', '@expo-google-fonts/abhaya-libre', 'AbhayaLibre-ExtraBold.ttf, AbhayaLibre-Medium.ttf, AbhayaLibre-Regular.ttf'],
        ['Vollkorn', '@expo-google-fonts/vollkorn', 'Vollkorn-Regular.ttf, Vollkorn-SemiBold.ttf'],
        ['Hina Mincho', '@expo-google-fonts/hina-mincho', 'HinaMincho-Regular.ttf'],
    ].map(([family, pkg, files]) => ({ family, pkg, files, ...splitOfl(path.join(MODULES, pkg, 'LICENSE_FONT')) }));
    const noto = debianCopyright('/usr/share/doc/fonts-noto-cjk/copyright');
    const dejavu = debianCopyright('/usr/share/doc/fonts-dejavu-core/copyright');

    const parts = [];
    parts.push(`# Licences of the art and fonts in this bundle

The bonus message boards (tex/base/bonus*.png) are the game's own art. Everything else below
comes from third parties under the licences that follow.

## Object pictures: ${info.name} (colour style)

Files: tex/base/*.png except the bonus boards. Drawn from the icon set "${info.prefix}"
(package @iconify-json/${info.prefix} ${packageVersion('@iconify-json/fluent-emoji')}), by ${info.author.name},
${info.author.url}, licensed under the ${info.license.title} licence (${info.license.url}).
The pictures are re-rendered at other sizes with a transparent margin.

MIT License

Copyright (c) ${info.author.name}.

${mitBody}
`);
    parts.push(`## Fonts under the SIL Open Font License 1.1

${fonts.map((f) => `### ${f.family}

Files: ${f.files.split(', ').map((n) => `font/${n}`).join(', ')} (package ${f.pkg} ${packageVersion(f.pkg)}).

${f.header}
`).join('\n')}
### Noto Sans CJK

Files: font/NotoSansCJK-Regular.ttc, font/NotoSansCJK-Bold.ttc (Debian package fonts-noto-cjk).

Copyright: ${noto.copyright}. Licensed under the SIL Open Font License, Version 1.1 (${noto.licenceName}).

### The SIL Open Font License 1.1 text (applies to each font above)

${fonts[0].licence}
`);
    parts.push(`## DejaVu Sans

Files: font/DejaVuSans.ttf, font/DejaVuSans-Bold.ttf (Debian package fonts-dejavu-core).

${dejavu.copyright}

Licence (${dejavu.licenceName}):

${dejavu.body}
`);
    fs.writeFileSync(out, parts.join('\n'));
    console.log(`make_licenses: wrote ${out}`);
}

main();
