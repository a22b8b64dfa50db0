// Starts the game on this page: shows progress while the program and the first files load,
// mounts the saved files' folder from IndexedDB, lists the level pictures as files that
// load when a level first reads them (and meanwhile in the background), then runs the game.
// Options for the game come from the address: ?args=--device%20iphone%20--seed%201
// (tests also hand files over in window.morvelFiles: { "/tmp/x.txt": "text" }).
'use strict';
(function () {
  const statusLine = document.getElementById('status');
  const fill = document.getElementById('fill');
  const loading = document.getElementById('loading');
  const params = new URLSearchParams(location.search);
  const args = (params.get('args') || '').split(' ').filter(Boolean);
  const timing = { start: performance.now() };
  window.morvelTiming = timing;
  function progress(text, part) {
    statusLine.textContent = text;
    fill.style.width = `${Math.round(100 * Math.min(1, part))}%`;
  }

  // Binary bytes through a synchronous request: a level's picture is read when the level
  // is built, inside a frame.
  function fetchNow(url) {
    const xhr = new XMLHttpRequest();
    xhr.open('GET', url, false);
    xhr.overrideMimeType('text/plain; charset=x-user-defined');
    xhr.send(null);
    if (xhr.status < 200 || xhr.status >= 300) throw new Error(`${url}: ${xhr.status}`);
    const text = xhr.responseText;
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xff;
    return bytes;
  }

  // A file of known size whose bytes come when first read (or earlier, from the background).
  function lazyFile(FS, path, url, size, store) {
    const slash = path.lastIndexOf('/');
    FS.mkdirTree(path.slice(0, slash));
    const node = FS.createFile(path.slice(0, slash), path.slice(slash + 1), {}, true, false);
    const bytes = () => store.get(path) || (store.set(path, fetchNow(url)), store.get(path));
    Object.defineProperty(node, 'usedBytes', { get: () => (store.has(path) ? store.get(path).length : size) });
    const ops = {};
    for (const key of Object.keys(node.stream_ops)) ops[key] = node.stream_ops[key];
    ops.read = (stream, buffer, offset, length, position) => {
      const data = bytes();
      if (position >= data.length) return 0;
      const n = Math.min(data.length - position, length);
      buffer.set(data.subarray(position, position + n), offset);
      return n;
    };
    node.stream_ops = ops;
  }

  async function fetchAll(list, onFile, limit) {
    let next = 0;
    async function worker() {
      while (next < list.length) {
        const [path, size] = list[next++];
        const reply = await fetch(`bundle/${path}`);
        if (!reply.ok) throw new Error(`bundle/${path}: ${reply.status}`);
        onFile(path, new Uint8Array(await reply.arrayBuffer()), size);
      }
    }
    await Promise.all(Array.from({ length: limit }, worker));
  }

  // One copy to IndexedDB at a time; a save during one is copied by the next.
  // window.morvelSaves tells how many copies finished and whether one is under way.
  let syncing = false, again = false;
  window.morvelSaves = { done: 0, busy: false };
  function syncSaved() {
    if (syncing) { again = true; return; }
    syncing = window.morvelSaves.busy = true;
    Module.FS.syncfs(false, (err) => {
      if (err) console.error('morvel: cannot keep the saved files:', err);
      syncing = false;
      if (again) { again = false; syncSaved(); return; }
      window.morvelSaves.busy = false;
      window.morvelSaves.done++;
    });
  }

  // The saved files are one tab's at a time: a second tab of the site writing them too would
  // save what it holds over the first one's progress. The first tab holds the browser's lock
  // on them while it lives; a tab that cannot take it tells the game, which says so in the
  // player's language and writes nothing. Without Web Locks, a BroadcastChannel asks whether
  // a tab holds them.
  function holdSavedFiles() {
    const channel = 'BroadcastChannel' in window ? new BroadcastChannel('morvel-saved-files') : null;
    const answer = () => { if (channel) channel.onmessage = (e) => { if (e.data === 'who') channel.postMessage('mine'); }; };
    if (navigator.locks) {
      return new Promise((resolve) => navigator.locks.request('morvel-saved-files', { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        if (lock === null) return undefined;
        answer();
        return new Promise(() => {});  // held until the page goes
      }));
    }
    if (!channel) return Promise.resolve(true);
    return new Promise((resolve) => {
      const alone = setTimeout(() => { answer(); resolve(true); }, 300);
      channel.onmessage = (e) => { if (e.data === 'mine') { clearTimeout(alone); resolve(false); } };
      channel.postMessage('who');
    });
  }

  async function start() {
    const mine = await holdSavedFiles();
    Module.morvelSavedFilesHeldElsewhere = !mine;
    window.morvelSaves.heldElsewhere = !mine;
    const manifest = await (await fetch('bundle.json')).json();
    const FS = Module.FS;
    FS.mkdir('/data');
    FS.mount(Module.IDBFS || FS.filesystems.IDBFS, {}, '/data');
    await new Promise((done) => FS.syncfs(true, (err) => {
      if (err) console.error('morvel: no saved files:', err);
      done();
    }));
    const total = manifest.start.reduce((n, [, s]) => n + s, 0);
    let got = 0;
    await fetchAll(manifest.start, (path, bytes) => {
      const full = `/bundle/${path}`;
      FS.mkdirTree(full.slice(0, full.lastIndexOf('/')));
      FS.writeFile(full, bytes);
      got += bytes.length;
      progress(`Loading… ${Math.round(got / 1e6)} of ${Math.round(total / 1e6)} MB`, got / total);
    }, 8);
    const store = new Map();
    const levelFiles = Object.values(manifest.levels).flat();
    for (const [path, size] of levelFiles) lazyFile(FS, `/bundle/${path}`, `bundle/${path}`, size, store);
    for (const [path, text] of Object.entries(window.morvelFiles || {})) {
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
      FS.writeFile(path, text);
    }
    timing.filesLoaded = performance.now();
    progress('Starting…', 1);
    // A tab without the lock never copies its files over the holder's.
    Module.morvelSync = mine ? syncSaved : () => {};
    Module.morvelFirstFrame = () => {
      timing.firstFrame = performance.now();
      loading.style.display = 'none';
      // The other levels' pictures, a few at a time, while the player plays.
      fetchAll(levelFiles.filter(([p]) => !store.has(`/bundle/${p}`)),
               (path, bytes) => store.set(`/bundle/${path}`, bytes), 2).catch(() => {});
    };
    Module.morvelEnd = (code) => { window.morvelExitCode = code; };
    Module.callMain(args);
  }

  // The back button stays on the page and reaches the game as its back key.
  history.pushState({ morvel: true }, '');
  window.addEventListener('popstate', () => {
    Module.morvelBackPresses = (Module.morvelBackPresses | 0) + 1;
    history.pushState({ morvel: true }, '');
  });

  window.morvelLog = [];
  window.Module = {
    canvas: document.getElementById('canvas'),
    print: (line) => { window.morvelLog.push(line); console.log(line); },
    printErr: (line) => { window.morvelLog.push(line); console.warn(line); },
    setStatus: () => {},
    onRuntimeInitialized: () => start().catch((e) => progress(`Cannot start: ${e.message}`, 0)),
    onAbort: (what) => progress(`The game stopped: ${what}`, 0),
  };
  progress('Loading the game…', 0);
  const script = document.createElement('script');
  script.src = 'morvel.js';
  document.body.appendChild(script);
})();
