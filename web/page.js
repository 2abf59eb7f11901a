// The page of the browser build: checks for WebGL 2 (and says so in words when there is none),
// turns the page's address into the game's options, starts the game, and keeps the game's log
// on the console (its errors as errors). The trace of a run started with ?trace is read with
// ironsinkTrace() or saved with ironsinkDownloadTrace().
"use strict";

(function () {
  const message = document.getElementById("message");
  const canvas = document.getElementById("canvas");

  function say(text) {
    message.textContent = text;
    message.hidden = false;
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

  // Sound may start only after the player's first gesture on the page. A finger counts when it
  // is lifted, not when it comes down: the first touch starts the sound at its end.
  function gesture() {
    window.Module.gestureSeen = true;
    const sdl = window.Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
  }
  for (const type of ["pointerdown", "pointerup", "touchstart", "touchend", "keydown"])
    window.addEventListener(type, gesture, { capture: true, passive: true });
  // A hidden page gets no animation frames, so the game cannot stop its sound itself: the
  // page's sound stops here and starts again with the game's next frames.
  document.addEventListener("visibilitychange", () => {
    const sdl = window.Module.SDL2;
    if (!sdl || !sdl.audioContext) return;
    if (document.hidden) sdl.audioContext.suspend();
    else if (window.Module.gestureSeen) sdl.audioContext.resume();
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
        say("IronSink has ended. Reload the page to play again.");
      } else if (status === "failed") {
        say("IronSink could not start: " + detail);
        console.error("ironsink: " + detail);
      }
    },
    onAbort(what) {
      say("IronSink stopped: " + what);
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

  const script = document.createElement("script");
  script.src = "ironsink.js";
  script.onerror = () => say("IronSink could not be loaded (ironsink.js is missing from the site).");
  document.body.appendChild(script);
})();
