// The Chromium flags of the browser check, shared with scripts/web/frame_profile.mjs so that the
// script measures frames as the check does.

// Headless with WebGL 2 through the software rasterizer, and no traffic or screens of its own.
export const kCheckArgs = [
  "--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync",
];

// For frame timings: the whole module compiled by the optimising compiler when it loads, so the
// frames timed are the steady state of a longer game, with no function compiled inside them.
export const kSteadyStateJsFlags = "--no-liftoff --no-wasm-lazy-compilation";
