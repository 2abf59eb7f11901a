// The browser build's frame time, measured as the browser check measures it, and where it goes:
// serves SITE_DIR on 127.0.0.1, opens it in headless Chromium (the machine's own, with the
// check's flags) at stage 1 with seed 1, autoplay and the fixed step, waits for the pause at 2 s
// and runs 600 frames without drawing (Module._ironsink_run_frames), RUNS times, each on a fresh
// page; prints the ms per frame of each run and their median. With --native BENCH, runs the
// desktop's bench_stage_loop BM_HolePhaseFrames (the same frames) first, in the same run, and
// prints the ratio. With --profile OUT, samples --profile-runs more runs (default 1) with the
// DevTools protocol's profiler, writes the first as OUT (a .cpuprofile that Chromium's DevTools
// opens) and prints the functions of most self time over them all. The names are only there in
// a build that keeps them (the browser build configured with -DIRONSINK_WEB_FUNCTION_NAMES=ON).
//
// Usage: node frame_profile.mjs SITE_DIR [--runs N] [--native BENCH] [--profile OUT]
//                                         [--profile-runs N] [--top N]
// Chromium is driven with the browser check's own DevTools client (tests/web/devtools.mjs);
// $IRONSINK_JS_FLAGS adds V8 flags to the check's own (--no-liftoff --no-wasm-lazy-compilation).
import fs from "node:fs";
import { execFileSync } from "node:child_process";
import { launchBrowser } from "../../tests/web/devtools.mjs";
import { hasWasm, median, serveSite } from "./local_site.mjs";
import { kCheckArgs, kSteadyStateJsFlags } from "../../tests/web/check_flags.mjs";

function usage(why) {
  console.error(`frame_profile.mjs: ${why}\n` +
                "usage: node frame_profile.mjs SITE_DIR [--runs N] [--native BENCH] [--profile OUT] [--profile-runs N] [--top N]");
  process.exit(2);
}
const args = process.argv.slice(2);
const site = args.shift();
if (!site || !hasWasm(site)) usage(`no ironsink.DIGEST.wasm in "${site}"`);
const opts = { runs: 5, native: null, profile: null, top: 30, "profile-runs": 1 };
while (args.length) {
  const name = args.shift();
  const value = args.shift();
  if (value === undefined) usage(`${name} needs a value`);
  if (name === "--runs" || name === "--top" || name === "--profile-runs") {
    opts[name.slice(2)] = Number(value);
    if (!(opts[name.slice(2)] >= 1)) usage(`${name} needs a whole number of at least 1, not "${value}"`);
  } else if (name === "--native" || name === "--profile") {
    opts[name.slice(2)] = value;
  } else {
    usage(`the option "${name}" is not known`);
  }
}

const kFrames = 600;

// The browser check's Chromium: headless, software WebGL, the whole module compiled by the
// optimising compiler when it loads.
function openBrowser() {
  return launchBrowser({
    args: [...kCheckArgs, `--js-flags=${kSteadyStateJsFlags} ${process.env.IRONSINK_JS_FLAGS || ""}`.trim()],
    viewport: { width: 360, height: 640 },
    deviceScaleFactor: 1,
    touch: true,
    mobile: true,
  });
}

// A page at 2 s of stage 1, stopped there.
async function pageAtHolePhase(browser, url) {
  const page = await browser.newPage();
  page.on("pageerror", (e) => console.error(`page error: ${e}`));
  await page.goto(`${url}?seed=1&autoplay&fixed-step&pause-at=2`);
  const start = Date.now();
  while (!(await page.evaluate(() => !!Module.firstFrameMs && Module._ironsink_stopped()))) {
    if (Date.now() - start > 60000) throw new Error("the game did not reach 2 s of play within 60 s");
    await page.waitForTimeout(200);
  }
  return page;
}

// The CPU time of the page's main thread so far, in seconds.
async function threadSeconds(page) {
  const { metrics } = await page.send("Performance.getMetrics");
  const m = metrics.find((x) => x.name === "ThreadTime");
  if (!m) throw new Error("the browser reports no ThreadTime metric");
  return m.value;
}

// Self time per function of a .cpuprofile, and total time (each function counted once per
// stack), of the samples inside ironsink_run_frames.
function summarise(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const dt = new Map();
  for (let i = 0; i < profile.samples.length; ++i) {
    const id = profile.samples[i];
    dt.set(id, (dt.get(id) || 0) + (profile.timeDeltas[i + 1] ?? 0) / 1000);
  }
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const name = (n) => n.callFrame.functionName || `(anonymous ${n.callFrame.url.split("/").pop()})`;
  const self = new Map(), total = new Map();
  let all = 0;
  const inRun = (node) => {
    for (let n = node; n; n = byId.get(parent.get(n.id)))
      if (n.callFrame.functionName === "ironsink_run_frames") return true;
    return false;
  };
  for (const [id, ms] of dt) {
    const node = byId.get(id);
    if (!inRun(node)) continue;
    all += ms;
    self.set(name(node), (self.get(name(node)) || 0) + ms);
    const seen = new Set();
    for (let n = node; n; n = byId.get(parent.get(n.id))) {
      const f = name(n);
      if (seen.has(f)) continue;
      seen.add(f);
      total.set(f, (total.get(f) || 0) + ms);
    }
  }
  return { all, self, total };
}

const { url, stop } = await serveSite(site);
const browser = await openBrowser();
try {
  let nativeMs = null;
  if (opts.native) {
    const report = JSON.parse(execFileSync(opts.native, ["--benchmark_filter=BM_HolePhaseFrames",
                                                         "--benchmark_format=json"], { encoding: "utf8" }));
    nativeMs = report.benchmarks[0].ms_per_frame;
  }
  const runs = [], cpuRuns = [];
  for (let i = 0; i < opts.runs; ++i) {
    const page = await pageAtHolePhase(browser, url);
    await page.send("Performance.enable", { timeDomain: "threadTicks" });
    const before = await threadSeconds(page);
    runs.push((await page.evaluate((n) => Module._ironsink_run_frames(n), kFrames)) / kFrames);
    cpuRuns.push(((await threadSeconds(page)) - before) * 1000 / kFrames);
    await page.close();
  }
  const webMs = median(runs);
  console.log(`wasm ms/frame: ${runs.map((x) => x.toFixed(4)).join(" ")}  median ${webMs.toFixed(4)}`);
  // The page's main thread's CPU time over the same call (and the protocol's own small share):
  // steadier than the clock on a busy machine.
  console.log(`wasm main-thread CPU ms/frame: ${cpuRuns.map((x) => x.toFixed(4)).join(" ")}  ` +
              `median ${median(cpuRuns).toFixed(4)}`);
  if (nativeMs !== null)
    console.log(`native ms/frame (median of 5): ${nativeMs.toFixed(4)}  ratio wasm/native ${(webMs / nativeMs).toFixed(2)}`);

  if (opts.profile) {
    // Several sampled runs, their times added up: one run of 600 frames gives few samples.
    let all = 0;
    const self = new Map(), total = new Map();
    const profiledMs = [];
    for (let i = 0; i < opts["profile-runs"]; ++i) {
      const page = await pageAtHolePhase(browser, url);
      await page.send("Profiler.enable");
      await page.send("Profiler.setSamplingInterval", { interval: 50 });
      await page.send("Profiler.start");
      profiledMs.push((await page.evaluate((n) => Module._ironsink_run_frames(n), kFrames)) / kFrames);
      const { profile } = await page.send("Profiler.stop");
      await page.close();
      if (i === 0) fs.writeFileSync(opts.profile, JSON.stringify(profile));
      const one = summarise(profile);
      all += one.all;
      for (const [f, ms] of one.self) self.set(f, (self.get(f) || 0) + ms);
      for (const [f, ms] of one.total) total.set(f, (total.get(f) || 0) + ms);
    }
    console.log(`profiled runs: ${profiledMs.map((x) => x.toFixed(4)).join(" ")} ms/frame (slower while ` +
                `sampled); ${all.toFixed(1)} ms sampled in the frames`);
    console.log(" self%  total%  function");
    const rows = [...self].sort((a, b) => b[1] - a[1]).slice(0, opts.top);
    for (const [f, ms] of rows)
      console.log(`${(100 * ms / all).toFixed(1).padStart(6)} ${(100 * total.get(f) / all).toFixed(1).padStart(7)}  ${f}`);
  }
} finally {
  await browser.close();
  stop();
}
