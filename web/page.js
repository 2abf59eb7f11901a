// The page of the browser build: checks for WebGL 2 (and says so in words when there is none),
// turns the page's address into the game's options, loads the game's wasm and data files with a
// bar of the bytes arrived against the sizes written at build time (window.ironsinkBuild, put
// into index.html by scripts/web/site.py), checks what arrived, starts the game, and keeps the
// game's log on the console (its errors as errors). A file that does not arrive whole and right
// gives a page that says which and offers Retry. Once the game runs, its files go into the
// build's cache and the service worker (sw.js) is registered, for offline play. The trace of a
// run started with ?trace is read with ironsinkTrace() or saved with ironsinkDownloadTrace().
// The music is not in the data file: after the first frame the page fetches its tracks
// (build.later) one after another, a track the game asks for first, writes each where the game
// reads its content, and keeps it in the build's cache; a track that does not arrive costs one
// warning, and the game plays on without it.
//
// A phone's habits: the first tap asks for full screen (not when the game runs installed, in a
// window of its own), the screen is kept on while the game plays (Wake Lock) and let go when it
// pauses, and the page's sound runs only while the game plays: it stops with a hidden page and
// starts again when the game goes on, not when the page shows again behind the pause card.
// What the page cannot have (an origin that is not secure: plain http from another host) costs
// one line on the console; the game plays on.
"use strict";

(function () {
  const message = document.getElementById("message");
  const canvas = document.getElementById("canvas");
  const progress = document.getElementById("progress");
  const build = window.ironsinkBuild;

  // A page of words in place of the game; with `retry`, a Retry button that loads it again.
  function say(text, retry = false) {
    message.textContent = text;
    if (retry) {
      const button = document.createElement("button");
      button.id = "retry";
      button.textContent = "Retry";
      button.addEventListener("click", () => window.location.reload());
      message.appendChild(button);
    }
    message.hidden = false;
    progress.hidden = true;
    canvas.hidden = true;
  }

  const probe = document.createElement("canvas").getContext("webgl2");
  if (!probe) {
    say("IronSink needs WebGL 2, which this browser does not offer (or has switched off). " +
        "Please open the game in a current Chrome, Firefox, Safari or Edge, with hardware " +
        "acceleration allowed.");
    return;
  }

  // The address's options, as the game's command line. Values are passed as they are: the game
  // reads and checks them.
  const params = new URLSearchParams(window.location.search);
  const args = [];
  const flags = { "autoplay": "--autoplay", "fixed-step": "--fixed-step", "dev-menu": "--dev-menu" };
  const valued = { "seed": "--seed", "autoplay-skill": "--autoplay-skill", "pause-at": "--pause-at",
                   "seconds": "--seconds", "frames": "--frames", "scene": "--scene" };
  for (const [name, value] of params) {
    if (name in flags) args.push(flags[name]);
    else if (name in valued) args.push(valued[name], value);
    else if (name === "trace") args.push("--trace", "/trace.jsonl");
    else console.warn("ironsink: the page option \"" + name + "\" is not known; it is left out");
  }

  function logLine(line) {
    if (line.startsWith("[error]")) console.error(line);
    else if (line.startsWith("[warning]")) console.warn(line);
    else console.log(line);
  }

  // The page's sound context, once the game has opened one.
  function soundContext() {
    const m = window.Module;
    if (m && m.ironsinkSound) return m.ironsinkSound.context;  // the AudioWorklet's
    return m && m.SDL2 && m.SDL2.audioContext ? m.SDL2.audioContext : null;  // SDL's
  }
  // For the checks: "running", "suspended", or "none" before the game has opened its sound.
  window.ironsinkSoundState = () => (soundContext() ? soundContext().state : "none");
  // The sound runs while the game plays on a page shown, once the player has made a gesture
  // (browsers let sound start only after one); otherwise it is suspended.
  function followSound() {
    const context = soundContext();
    if (!context) return;
    const wanted = window.Module.gamePlaying && window.Module.gestureSeen && !document.hidden;
    if (wanted && context.state === "suspended") context.resume();
    else if (!wanted && context.state === "running") context.suspend();
  }

  // The screen kept on while the game plays, let go when it pauses. The browser lets go by
  // itself when the page is hidden; the game is paused then, and asks again when it goes on.
  let wakeLockAsked = false;
  function followWakeLock() {
    const m = window.Module;
    if (!("wakeLock" in navigator)) return;
    if (m.gamePlaying && !document.hidden && !m.wakeLock && !wakeLockAsked) {
      wakeLockAsked = true;
      navigator.wakeLock.request("screen").then((lock) => {
        wakeLockAsked = false;
        m.wakeLock = lock;
        lock.addEventListener("release", () => {
          if (m.wakeLock === lock) m.wakeLock = null;
        });
        if (!m.gamePlaying || document.hidden) lock.release();
      }, (e) => {
        wakeLockAsked = false;
        if (!m.wakeLockRefused) console.warn("ironsink: the screen may dim while playing: the " +
                                             "browser keeps no wake lock (" + e.message + ")");
        m.wakeLockRefused = true;
      });
    } else if ((!m.gamePlaying || document.hidden) && m.wakeLock) {
      const lock = m.wakeLock;
      m.wakeLock = null;
      lock.release();
    }
  }

  // Installed and opened from the home screen: a window of its own, never full screen.
  function installed() {
    return navigator.standalone === true ||
           ["standalone", "fullscreen", "minimal-ui"].some((mode) =>
             window.matchMedia(`(display-mode: ${mode})`).matches);
  }
  // The first tap of a finger asks for full screen, where the browser offers it.
  let fullScreenAsked = false;
  function askFullScreen(event) {
    if (fullScreenAsked) return;
    const finger = event.type === "touchend" ||
                   (event.type === "pointerup" && event.pointerType === "touch");
    if (!finger) return;
    fullScreenAsked = true;
    const root = document.documentElement;
    if (installed() || !document.fullscreenEnabled || !root.requestFullscreen ||
        document.fullscreenElement)
      return;
    root.requestFullscreen({ navigationUI: "hide" }).catch((e) =>
      console.log("ironsink: the browser keeps the page out of full screen (" + e.message + ")"));
  }

  // Sound may start only after the player's first gesture on the page. A finger counts when it
  // is lifted, not when it comes down: the first touch starts the sound at its end (a sound
  // context made before that would be refused its start).
  function gesture(event) {
    const down = event.type === "touchstart" ||
                 (event.type === "pointerdown" && event.pointerType !== "mouse");
    if (down) return;
    window.Module.gestureSeen = true;
    askFullScreen(event);
    followSound();
  }
  for (const type of ["pointerdown", "pointerup", "touchstart", "touchend", "keydown"])
    window.addEventListener(type, gesture, { capture: true, passive: true });
  // A hidden page gets no animation frames, so the game cannot stop its sound itself: the
  // page's sound stops here. Shown again, the game waits behind its pause card, and the sound
  // with it, until the game goes on (onGamePlaying).
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) window.Module.gamePlaying = false;
    followSound();
    followWakeLock();
  });

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: logLine,
    printErr: logLine,
    startedAt: performance.now(),
    onRuntimeInitialized() {
      window.Module.callMain(args);
    },
    onGameStatus(status, detail) {
      if (status === "ready") {
        window.Module.firstFrameMs = performance.now();
        message.hidden = true;
      } else if (status === "ended") {
        window.Module.onGamePlaying(false);
        say("IronSink has ended. Reload the page to play again.");
      } else if (status === "failed") {
        say("IronSink could not start: " + detail);
        console.error("ironsink: " + detail);
      }
    },
    // The game going on (true) or pausing (false), and once more when its sound has opened.
    onGamePlaying(playing) {
      window.Module.gamePlaying = playing;
      followSound();
      followWakeLock();
    },
    onAbort(what) {
      console.error("ironsink: the game stopped: " + what);
      say("IronSink stopped because of an error in the game.", true);
    },
    locateFile(name) {
      if (name === "ironsink.wasm") return build.wasm.name;
      if (name === "ironsink.data") return build.data.name;
      return name;
    },
  };

  window.ironsinkTrace = function () {
    window.Module._ironsink_flush_trace();
    try {
      return window.Module.FS.readFile("/trace.jsonl", { encoding: "utf8" });
    } catch (e) {
      return "";  // no trace: the page was opened without ?trace
    }
  };
  window.ironsinkDownloadTrace = function () {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([window.ironsinkTrace()], { type: "application/jsonl" }));
    link.download = "ironsink-trace.jsonl";
    link.click();
  };

  // A file that did not arrive as the build wrote it, in a player's words.
  class LoadError extends Error {}
  const partName = { wasm: "program", data: "content" };

  // The bytes of build[part], with `onBytes(count)` told as they arrive. Throws a LoadError.
  async function download(part, onBytes) {
    const file = build[part];
    const what = `the game's ${partName[part]} (${file.name})`;
    let response;
    try {
      response = await fetch(file.name);
    } catch (e) {
      throw new LoadError(`IronSink could not reach the site to load ${what}. ` +
                          "Check the connection and try again.");
    }
    if (!response.ok)
      throw new LoadError(`IronSink could not be loaded: ${what} is missing from the site ` +
                          `(the server answered ${response.status}).`);
    const chunks = [];
    let received = 0;
    try {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        received += value.length;
        onBytes(received);
      }
    } catch (e) {
      throw new LoadError(`IronSink could not be loaded: the connection was lost while ${what} ` +
                          "was arriving. Check the connection and try again.");
    }
    if (received !== file.size)
      throw new LoadError(`IronSink could not be loaded: ${what} is not the one this page was ` +
                          `built with (${received} bytes, not ${file.size}). The site may be ` +
                          "updating: try again in a moment.");
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    // Only a secure context (https, localhost) has the digest; elsewhere the size must do.
    if (window.crypto && crypto.subtle) {
      const sum = Array.from(new Uint8Array(await crypto.subtle.digest("SHA-256", bytes)),
                             (b) => b.toString(16).padStart(2, "0")).join("");
      if (sum !== file.sha256)
        throw new LoadError(`IronSink could not be loaded: ${what} arrived damaged. Try again.`);
    }
    return bytes.buffer;
  }

  // The tracks still to fetch, in the build's order (the sound content's); the game asks for a
  // track it wants to play (engine/assets/later_files.h), which moves it to the front.
  const laterQueue = (build.later || []).slice();
  window.Module.ironsinkWantFile = (file) => {
    const at = laterQueue.findIndex((track) => track.file === file);
    if (at > 0) laterQueue.unshift(laterQueue.splice(at, 1)[0]);
  };

  // Fetches one track (from the build's cache, if it is there: the offline visit's) and writes
  // it whole under /assets, where the game finds it (written beside, then renamed). Throws an
  // Error saying what failed.
  async function bringTrack(track) {
    const url = new URL(track.name, window.location.href).href;
    const kept = window.isSecureContext && window.caches;
    let response;
    try {
      response = (kept && (await caches.match(url).catch(() => null))) || (await fetch(track.name));
    } catch (e) {
      throw new Error(`the music file ${track.name} could not be fetched (${e.message})`);
    }
    if (!response.ok)
      throw new Error(`the music file ${track.name} could not be fetched (the server answered ` +
                      `${response.status})`);
    let bytes;
    try {
      bytes = new Uint8Array(await response.arrayBuffer());
    } catch (e) {
      throw new Error(`the music file ${track.name} did not arrive whole (${e.message})`);
    }
    if (bytes.length !== track.size)
      throw new Error(`the music file ${track.name} is not the one this page was built with ` +
                      `(${bytes.length} bytes, not ${track.size})`);
    if (window.crypto && crypto.subtle) {
      const sum = Array.from(new Uint8Array(await crypto.subtle.digest("SHA-256", bytes)),
                             (b) => b.toString(16).padStart(2, "0")).join("");
      if (sum !== track.sha256) throw new Error(`the music file ${track.name} arrived damaged`);
    }
    const FS = window.Module.FS;
    const place = "/assets/" + track.file;
    FS.mkdirTree(place.slice(0, place.lastIndexOf("/")));
    FS.writeFile(place + ".part", bytes);
    FS.rename(place + ".part", place);
    // Kept for offline play; a cache that refuses is keepForOffline's to say.
    if (kept) {
      try {
        const cache = await caches.open("ironsink-" + build.digest);
        if (!(await cache.match(url)))
          await cache.put(url, new Response(bytes, { headers: { "Content-Type": "audio/ogg" } }));
      } catch (e) {}
    }
  }

  // Every track in turn; resolves once each has arrived or failed.
  async function bringLater() {
    while (laterQueue.length) {
      const track = laterQueue.shift();
      try {
        await bringTrack(track);
      } catch (e) {
        console.warn("ironsink: " + e.message + "; the game plays on without it, and the next " +
                     "visit tries again");
      }
    }
  }

  // This build's files put into its cache (the wasm and data files as they arrived, the others
  // asked for), the caches of other builds deleted once this one is whole, and the service
  // worker registered, so that the next visit plays without a network. The page does this
  // itself rather than wait for the worker of a new build: the browser may take many seconds
  // to look for one. The music (`later`: bringLater's promise) is kept as it arrives; the other
  // builds' caches go and the worker is registered once it has. Anything missing costs one
  // warning.
  async function keepForOffline(files, later) {
    const why = (e) => `(${e && e.message ? e.message : e}); it plays on, online only`;
    if (!window.isSecureContext) {
      console.warn("ironsink: offline play, installing and keeping the screen on need the page " +
                   "served over https or from localhost; the game plays on, online only");
      return;
    }
    if (!("serviceWorker" in navigator) || !window.caches) {
      console.warn("ironsink: this browser keeps no files for offline play; the game plays on, " +
                   "online only");
      return;
    }
    try {
      const mine = "ironsink-" + build.digest;
      const cache = await caches.open(mine);
      const url = (name) => new URL(name, window.location.href).href;
      for (const [name, bytes, type] of files)
        if (!(await cache.match(url(name))))
          await cache.put(url(name), new Response(bytes, { headers: { "Content-Type": type } }));
      for (const name of build.kept)
        if (!(await cache.match(url(name)))) await cache.add(url(name));
      await later;
      for (const name of await caches.keys())
        if (name.startsWith("ironsink-") && name !== mine) await caches.delete(name);
      const registration = await navigator.serviceWorker.register("sw.js");
      // A worker of another build already there is not replaced by register() alone.
      if (!registration.installing) await registration.update();
      const worker = registration.installing;
      if (worker)
        worker.addEventListener("statechange", () => {
          if (worker.state === "redundant")
            console.warn("ironsink: the service worker failed to install; the game plays on, online only");
        });
    } catch (e) {
      console.warn("ironsink: the game cannot be kept for offline play " + why(e));
    }
  }

  async function load() {
    const total = build.wasm.size + build.data.size;
    const arrived = { wasm: 0, data: 0 };
    const bar = progress.firstElementChild;
    progress.hidden = false;
    const onBytes = (part) => (count) => {
      arrived[part] = count;
      const share = Math.min(1, (arrived.wasm + arrived.data) / total);
      bar.style.width = (share * 100).toFixed(1) + "%";
      window.Module.loadedShare = share;
    };
    let wasm, data;
    try {
      [wasm, data] = await Promise.all([download("wasm", onBytes("wasm")),
                                        download("data", onBytes("data"))]);
    } catch (e) {
      if (!(e instanceof LoadError)) throw e;
      console.warn("ironsink: " + e.message);
      say(e.message, true);
      return;
    }
    message.textContent = "Starting IronSink…";
    window.Module.getPreloadedPackage = () => data;
    window.Module.instantiateWasm = (imports, receive) => {
      WebAssembly.instantiate(wasm, imports).then((r) => receive(r.instance, r.module), (e) => {
        console.warn("ironsink: the program does not run here: " + e.message);
        say("IronSink could not start: its program arrived damaged or does not run in this " +
            "browser. Try again.", true);
      });
      return {};
    };
    const status = window.Module.onGameStatus;
    window.Module.onGameStatus = (what, detail) => {
      status(what, detail);
      if (what === "ready") {
        progress.hidden = true;
        const later = bringLater();
        keepForOffline([[build.wasm.name, wasm, "application/wasm"],
                        [build.data.name, data, "application/octet-stream"]], later);
      }
    };
    const script = document.createElement("script");
    script.src = build.js;
    script.onerror = () => say(`IronSink could not be loaded: the game's loader (${build.js}) ` +
                               "did not arrive. Check the connection and try again.", true);
    document.body.appendChild(script);
  }
  load();
})();
