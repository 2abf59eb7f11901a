// The browser build's frame rate as a phone player sees it: serves SITE_DIR on 127.0.0.1, opens
// it in headless Chromium (the browser check's flags, its software GPU) as a phone of 390 x 844
// points at pixel ratio 3 with touch, plays stage 1 with seed 1 and the bot on the real clock,
// and over the hole phase's 15 s countdown (from a second before its "0:14" to its "0:00" in
// the trace) measures the median interval between the page's animation frames and how many
// seconds of wall time the countdown took; also the scene's drawing scale at its end (1 where
// the page has no adaptive scale). RUNS times (default 3), each on a fresh page; prints each
// run and the medians. A figure, not a test: goals are a median interval of at most 33 ms and
// a countdown of 15 +- 1 s.
//
// Usage: node scene_frame_rate.mjs SITE_DIR [--runs N]
import { launchBrowser } from "../../tests/web/devtools.mjs";
import { hasWasm, median, serveSite } from "./local_site.mjs";
import { kCheckArgs } from "../../tests/web/check_flags.mjs";

function usage(why) {
  console.error(`scene_frame_rate.mjs: ${why}\nusage: node scene_frame_rate.mjs SITE_DIR [--runs N]`);
  process.exit(2);
}
const args = process.argv.slice(2);
const site = args.shift();
if (!site || !hasWasm(site)) usage(`no ironsink.DIGEST.wasm in "${site}"`);
let runs = 3;
while (args.length) {
  const name = args.shift(), value = args.shift();
  if (name !== "--runs") usage(`the option "${name}" is not known`);
  runs = Number(value);
  if (!(Number.isInteger(runs) && runs >= 1)) usage(`--runs needs a whole number of at least 1, not "${value}"`);
}

const kTimer = /TMP_Time$/;

// One run: the countdown's game-time span from the trace, and the page's own record of every
// animation frame (its time stamp and the game's time then).
async function playOnce(browser, url) {
  const page = await browser.newPage();
  page.on("pageerror", (e) => console.error(`page error: ${e}`));
  await page.goto(`${url}?seed=1&autoplay&trace`);
  const start = Date.now();
  while (!(await page.evaluate(() => !!(window.Module && Module.firstFrameMs)))) {
    if (Date.now() - start > 60000) throw new Error("no first frame within 60 s");
    await page.waitForTimeout(200);
  }
  await page.evaluate(() => {
    window.frameRecord = [];
    const step = (stamp) => {
      window.frameRecord.push([stamp, Module._ironsink_game_time()]);
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
  const events = async () => (await page.evaluate(() => window.ironsinkTrace()))
    .split("\n").filter((l) => l.trim()).map((l) => JSON.parse(l));
  let began = null, ended = null;
  while (!ended) {
    if (Date.now() - start > 180000) throw new Error("the countdown did not end within 180 s");
    await page.waitForTimeout(500);
    const timer = (await events()).filter((e) => e.ev === "text" && kTimer.test(e.node));
    began = timer.find((e) => e.text === "0:14");
    ended = timer.find((e) => e.text === "0:00");
  }
  const record = await page.evaluate(() => window.frameRecord);
  const scale = await page.evaluate(() => (Module._ironsink_scene_scale ? Module._ironsink_scene_scale() : 1));
  await page.close();
  const from = began.t - 1, to = ended.t;
  // The wall time at which the game's time first reached `t`.
  const wallAt = (t) => {
    const i = record.findIndex(([, game]) => game >= t);
    if (i < 0) throw new Error(`the page's frames do not reach ${t} s of game time`);
    return record[i][0];
  };
  const wallFrom = wallAt(from), wallTo = wallAt(to);
  const intervals = [];
  for (let i = 1; i < record.length; ++i)
    if (record[i][0] > wallFrom && record[i][0] <= wallTo) intervals.push(record[i][0] - record[i - 1][0]);
  if (!intervals.length) throw new Error("no frames during the countdown");
  return { medianMs: median(intervals), countdownS: (wallTo - wallFrom) / 1000, frames: intervals.length, scale };
}

const { url, stop } = await serveSite(site);
const browser = await launchBrowser({ args: kCheckArgs, viewport: { width: 390, height: 844 },
                                      deviceScaleFactor: 3, touch: true, mobile: true });
try {
  const results = [];
  for (let i = 0; i < runs; ++i) {
    const r = await playOnce(browser, url);
    results.push(r);
    console.log(`run ${i + 1}: median frame interval ${r.medianMs.toFixed(1)} ms over ${r.frames} frames, ` +
                `countdown ${r.countdownS.toFixed(2)} s of wall time, scene scale at its end ${r.scale.toFixed(3)}`);
  }
  console.log(`median of ${runs}: frame interval ${median(results.map((r) => r.medianMs)).toFixed(1)} ms ` +
              `(goal at most 33), countdown ${median(results.map((r) => r.countdownS)).toFixed(2)} s (goal 15 +- 1)`);
} finally {
  await browser.close();
  stop();
}
