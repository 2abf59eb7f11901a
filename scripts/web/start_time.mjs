// The browser build's start: from the navigation to the first drawn frame (the page's
// Module.firstFrameMs, read off the navigation's own clock), measured as the browser check
// measures it. Serves each SITE_DIR on 127.0.0.1 and opens it RUNS times in headless Chromium
// (the check's flags), each time on a fresh page, taking the sites in turn (A B A B ...) so that
// a drift of the machine's speed falls on both; prints each site's times, their median and, for
// two sites, the median of the ratios of the pairs.
//
// Usage: node start_time.mjs SITE_DIR [SITE_DIR_B] [--runs N]
import { launchBrowser } from "../../tests/web/devtools.mjs";
import { hasWasm, median, serveSite } from "./local_site.mjs";
import { kCheckArgs, kSteadyStateJsFlags } from "../../tests/web/check_flags.mjs";

function usage(why) {
  console.error(`start_time.mjs: ${why}\nusage: node start_time.mjs SITE_DIR [SITE_DIR_B] [--runs N]`);
  process.exit(2);
}
const args = process.argv.slice(2);
const sites = [];
let runs = 5;
while (args.length) {
  const a = args.shift();
  if (a === "--runs") {
    runs = Number(args.shift());
    if (!(runs >= 1)) usage("--runs needs a whole number of at least 1");
  } else {
    sites.push(a);
  }
}
if (sites.length < 1 || sites.length > 2) usage("give one or two site folders");
for (const s of sites) if (!hasWasm(s)) usage(`no ironsink.DIGEST.wasm in "${s}"`);

const servers = [];
for (const s of sites) servers.push(await serveSite(s));
const browser = await launchBrowser({
  args: [...kCheckArgs, `--js-flags=${kSteadyStateJsFlags}`],
  viewport: { width: 360, height: 640 },
  deviceScaleFactor: 1,
  touch: true,
  mobile: true,
});
try {
  const times = sites.map(() => []);
  for (let r = 0; r < runs; ++r) {
    for (let i = 0; i < sites.length; ++i) {
      const page = await browser.newPage();
      page.on("pageerror", (e) => console.error(`page error: ${e}`));
      await page.goto(`${servers[i].url}?seed=1`);
      const start = Date.now();
      let ms = 0;
      while (!(ms = await page.evaluate(() => (window.Module && Module.firstFrameMs) || 0))) {
        if (Date.now() - start > 60000) throw new Error(`${sites[i]}: no first frame within 60 s`);
        await page.waitForTimeout(20);
      }
      times[i].push(ms);
      await page.close();
    }
  }
  for (let i = 0; i < sites.length; ++i)
    console.log(`${String.fromCharCode(65 + i)} ${sites[i]}: ${times[i].map((t) => t.toFixed(0)).join(" ")} ms; median ${median(times[i]).toFixed(0)} ms`);
  if (sites.length === 2)
    console.log(`A/B median of the pairs' ratios: ${median(times[0].map((t, k) => t / times[1][k])).toFixed(3)}`);
} finally {
  await browser.close();
  for (const s of servers) s.stop();
}
