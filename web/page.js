// The page around the game: the storage the settings live in, the first touch that lets sound play,
// the browser's back gesture, the panels that stand in for message boxes, and the shared picture.
'use strict';

(function () {
  const query = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const panel = document.getElementById('panel');
  const started = performance.now();

  // The browser's language as a POSIX locale ("fr-FR" -> "fr_FR"); ?lang= overrides it.
  const language = (query.get('lang') || navigator.language || 'en').replace('-', '_');
  const args = ['--locale', language];
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('stats')) args.push('--stats');
  if (query.get('sharing') === 'off') args.push('--no-sharing');
  const replay = query.get('replay');
  if (replay) args.push('--replay', '/replay.jsonl');
  if (query.has('speed')) args.push('--speed', query.get('speed'));
  if (query.has('lockstep')) args.push('--lockstep');

  let syncing = false, syncAgain = false;
  const shots = {};

  const page = {
    shots,
    firstFrames: {},
    started,
    // Copies the data folder to IndexedDB now; a save during a copy is copied right after it.
    persist() {
      if (syncing) { syncAgain = true; return; }
      syncing = true;
      FS.syncfs(false, (err) => {
        syncing = false;
        if (err) console.warn('[web] cannot store the settings in IndexedDB: ' + err);
        else console.log('[web] settings stored in IndexedDB');
        if (syncAgain) { syncAgain = false; page.persist(); }
      });
    },
    panel(title, text) {
      document.getElementById('panel-title').textContent = title;
      document.getElementById('panel-text').textContent = text;
      panel.hidden = false;
      document.getElementById('panel-ok').focus();
    },
    // The picture goes to the Web Share API where the browser has one for files, else it downloads.
    share(name, bytes, type) {
      const file = new File([bytes], name, { type });
      const download = () => {
        const url = URL.createObjectURL(file);
        const a = document.createElement('a');
        a.href = url;
        a.download = name;
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(() => URL.revokeObjectURL(url), 60000);
        console.log('[web] picture offered as a download: ' + name + ' (' + bytes.length + ' bytes)');
      };
      if (navigator.canShare && navigator.canShare({ files: [file] })) {
        navigator.share({ files: [file], title: 'Wiggle Woof' }).then(
          () => console.log('[web] picture shared: ' + name),
          (e) => { if (e && e.name === 'AbortError') console.log('[web] sharing cancelled'); else download(); });
      } else {
        download();
      }
    },
    shot(name, steps) {
      // Called right after the frame was drawn, before the browser shows it: the drawing buffer is intact.
      shots[name] = { steps, png: canvas.toDataURL('image/png') };
    },
    ended() { page.panel('Wiggle Woof', 'Bye bye! Reload the page to play again.'); },
    failed() { page.panel('Wiggle Woof', 'The game cannot start in this browser: it needs WebGL.'); },
  };
  window.wwPage = page;

  document.getElementById('panel-ok').addEventListener('click', () => {
    panel.hidden = true;
    canvas.focus();
  });

  // Browsers keep sound off until the first touch: it resumes there. Lines the game played before
  // wait in the mixer (it is not asked for samples while the sound is off), so none is lost.
  let resuming = false;
  const unlock = () => {
    const sdl = window.Module && Module.SDL2;
    const ctx = sdl && sdl.audioContext;
    if (!ctx || ctx.state === 'running' || resuming) return;
    resuming = true;
    ctx.resume().then(() => console.log('[web] sound on'), () => {}).finally(() => { resuming = false; });
  };
  for (const type of ['touchstart', 'touchend', 'pointerdown', 'mousedown', 'keydown'])
    window.addEventListener(type, unlock, { capture: true, passive: true });

  // On a phone the back gesture is the device's back key: one history entry stands in front of
  // the page and is put back each time the gesture takes it.
  if (matchMedia('(pointer: coarse)').matches && !replay) {
    history.replaceState({ ww: 'page' }, '');
    history.pushState({ ww: 'game' }, '');
    window.addEventListener('popstate', () => {
      if (!window.Module || !Module.calledRun) return;
      history.pushState({ ww: 'game' }, '');
      Module._ww_web_back();
    });
  }

  window.Module = {
    canvas,
    arguments: args,
    print: (text) => {
      // The window host's --stats lines: when each scene first showed, since the navigation.
      if (text.startsWith('{"first_frame"')) {
        try { page.firstFrames[JSON.parse(text).first_frame] = performance.now(); } catch (e) {}
      }
      console.log(text);
    },
    printErr: (text) => console.warn(text),
    preRun: [() => {
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      addRunDependency('settings');
      FS.syncfs(true, (err) => {
        if (err) console.warn('[web] cannot read the settings from IndexedDB: ' + err);
        removeRunDependency('settings');
      });
      if (replay) {
        addRunDependency('replay');
        fetch(replay).then((r) => {
          if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
          return r.arrayBuffer();
        }).then((b) => FS.writeFile('/replay.jsonl', new Uint8Array(b)),
                (e) => console.warn('[web] cannot fetch the recorded visit ' + replay + ': ' + e))
          .finally(() => removeRunDependency('replay'));
      }
    }],
    onRuntimeInitialized() {
      document.getElementById('loading').classList.add('gone');
      console.log('[web] started after ' + Math.round(performance.now() - started) + ' ms');
    },
    onAbort(what) {
      console.error('[web] the game stopped: ' + what);
      page.panel('Wiggle Woof', 'The game stopped. Reload the page to play again.');
    },
  };
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    console.warn('[web] the WebGL context was lost');
  });
})();
