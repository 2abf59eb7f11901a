/*
 * Turns the rows of a sweep into one HTML page whose charts are inline SVG. ReportHtml first folds
 * the rows into plays, then gathers figures under a key of stage and skill, and sums each list up
 * as a Stat in a Table. GroupedBars and HtmlTable read the same Tables, so a chart and the table
 * under it agree, while WeightAgainstHp plots the rows themselves. A skill's place in info.skills
 * fixes its hatching, its marker shape and its slot in a group of bars, so each helper must be
 * given the same list in the same order. The rows of one play must be adjacent, in order of
 * attempt.
 */
#include "app/balance_html.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

#include "app/balance_options.h"

namespace app {
namespace {

// `format` must take exactly one double. Text past 63 characters is cut off by snprintf and does
// not overrun the buffer.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Works in one pass over the input, so the ampersands it writes are not escaped again. A single
// quote passes through unchanged, while the page's attributes are single-quoted: the result
// belongs between tags, which is where the callers here put it.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A skill's colour: red at 0 through amber and green to blue at 1.
std::string SkillColor(double skill) {
  // The hue is 5 + 210 * skill: 5 at skill 0, 110 at 0.5 and 215 at 1. The clamp keeps a skill
  // outside 0 to 1 at the nearer end.
  char text[32];
  std::snprintf(text, sizeof text, "hsl(%.0f,70%%,45%%)", 5 + 210 * std::clamp(skill, 0.0, 1.0));
  return text;
}

// A skill's fill: its colour, and over it a hatching of its own (none for the first skill; then
// lines at four angles, then the same more closely), so that skills are told apart without
// their colours. Each SVG holds the patterns it uses (SkillPatterns).
std::string SkillFill(std::size_t index) {
  // The id must match the one SkillPatterns writes. Index 0 has no pattern, so SkillPaint gives it
  // the plain colour and does not come here.
  return index == 0 ? "" : "url(#skill" + std::to_string(index) + ")";
}

// Writes the defs that SkillFill's url(#skillN) refers to. The charts share one page and so repeat
// these ids, which does no harm as long as each chart is given the same skills and so defines the
// same patterns.
std::string SkillPatterns(const std::vector<double>& skills) {
  std::ostringstream defs;
  defs << "<defs>";
  for (std::size_t k = 1; k < skills.size(); ++k) {
    // Indexes 1 to 4 get angles 0, 45, 90 and 135 with a gap of 6; 5 to 8 get the same angles with
    // a gap of 4. From 9 on the hatching repeats that of 5 to 8, and only the colour differs.
    const int angle = static_cast<int>(((k - 1) % 4) * 45);
    const int gap = k <= 4 ? 6 : 4;
    defs << "<pattern id='skill" << k << "' width='" << gap << "' height='" << gap
         << "' patternUnits='userSpaceOnUse' patternTransform='rotate(" << angle
         << ")'><rect width='" << gap << "' height='" << gap << "' fill='" << SkillColor(skills[k])
         << "'/><line x1='0' y1='0' x2='0' y2='" << gap
         << "' stroke='#fff' stroke-width='1.5' stroke-opacity='0.8'/></pattern>";
  }
  defs << "</defs>";
  return defs.str();
}

std::string SkillPaint(const std::vector<double>& skills, std::size_t index) {
  return index == 0 ? SkillColor(skills[0]) : SkillFill(index);
}

// The stage as the player sees it, and the index the tools take.
std::string StageName(int index) {
  return "STAGE " + std::to_string(index + 1);
}

// A band of a target over the stages it covers in a chart of its measure.
struct Band {
  // The skill is matched to a bar by its printed text. `min` and `max` are placed on the chart's
  // own axis with no change of unit.
  std::vector<int> stages;  // empty: every stage
  double skill = 0;
  double min = 0, max = 0;
  std::string name;
};

// One play: the attempts of one stage, skill and seed.
struct Play {
  int stage = 0;
  double skill = 0;
  bool first_try = false;
  std::optional<int> cleared_at;  // the attempt that cleared it
};

// Starts a new play wherever stage, skill or seed differs from the row before. Were the rows of a
// play not adjacent, it would be split in two and counted twice in the win rates. Attempts 1 lost,
// 2 lost and 3 won give first_try false and cleared_at 3.
std::vector<Play> Plays(const std::vector<ResultRow>& rows) {
  std::vector<Play> plays;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ResultRow& r = rows[i];
    if (i == 0 || r.attempt.stage != rows[i - 1].attempt.stage || r.skill != rows[i - 1].skill ||
        r.seed != rows[i - 1].seed)
      plays.push_back({r.attempt.stage, r.skill, false, std::nullopt});
    // The first row always adds a play, so back() has something to return.
    Play& p = plays.back();
    if (r.attempt.attempt == 1) p.first_try = r.attempt.won;
    // Only the first win counts: a later won row leaves cleared_at as it is.
    if (r.attempt.won && !p.cleared_at) p.cleared_at = r.attempt.attempt;
  }
  return plays;
}

struct Stat {
  double value = 0;          // the bar
  double low = 0, high = 0;  // the whisker; equal to the bar when there is none
  std::string label;         // above the bar
  std::string cell;          // in the table; the label when empty
  // GroupedBars skips a Stat that is not present; HtmlTable does not look at this and prints
  // whatever text there is.
  bool present = false;
};

using Table = std::map<std::pair<int, double>, Stat>;  // by stage and skill

// Takes its own copy, so sorting leaves the caller's list alone. The values 2, 4, 6 and 10 give a
// bar at 5 with a whisker from 2 to 10. An empty list gives a Stat that is not present.
Stat Median(std::vector<double> values) {
  Stat s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  s.value = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.low = values.front();
  s.high = values.back();
  s.present = true;
  return s;
}

// The margins leave a plot of 550 by 228. The right one holds the legend, the top one the title
// and subtitle, and the bottom one the labels of the horizontal axis.
constexpr double kWidth = 760, kHeight = 320, kLeft = 60, kRight = 150, kTop = 48, kBottom = 44;

// The top of an axis of four steps, each step 1, 2, 2.5 or 5 times a power of ten.
double NiceTop(double max) {
  // Covers a chart with no data, and NaN as well, since the test is negated. The result must be
  // above 0 because callers divide by it.
  if (!(max > 0)) return 1;
  const double quarter = max / 4;
  // A maximum of 9 has a quarter of 2.25 and a power of 1; 2.5 is the first step to reach it, so
  // the top is 10. The small tolerance keeps a rounding error from pushing an exact step, such as
  // 2 for a maximum of 8, up to the next.
  const double power = std::pow(10, std::floor(std::log10(quarter)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * power >= quarter * (1 - 1e-9)) return 4 * m * power;
  // A last resort against rounding in the logarithm: in exact arithmetic ten times the power
  // always reaches the quarter.
  return 40 * power;
}

// Draws five grid lines from 0 to `top`. SVG's y grows downwards, so step 0 lies at the bottom of
// the plot, 276, and step 4 at the top, 48. `tick` is a format for Format, and so takes one
// double.
void Axis(std::ostringstream& svg, double top, const std::string& y_label, const char* tick) {
  const double plot_h = kHeight - kTop - kBottom;
  for (int i = 0; i <= 4; ++i) {
    double v = top * i / 4, y = kTop + plot_h * (1 - i / 4.0);
    svg << "<line x1='" << kLeft << "' x2='" << kWidth - kRight << "' y1='" << y << "' y2='" << y
        << "' stroke='#ddd'/><text x='" << kLeft - 6 << "' y='" << y + 4
        << "' text-anchor='end' font-size='11'>" << Format(tick, v) << "</text>";
  }
  svg << "<text x='14' y='" << kTop + plot_h / 2 << "' font-size='12' transform='rotate(-90 14 "
      << kTop + plot_h / 2 << ")' text-anchor='middle'>" << Escape(y_label) << "</text>";
}

// A point of skill `index`: a circle, square, triangle, diamond, then the same open.
void Marker(std::ostringstream& svg, std::size_t index, double x, double y,
            const std::string& color, bool filled) {
  // The index picks the shape alone, and the shapes repeat after four: skills 0 and 4 are both
  // circles, told apart by colour. Whether the marker is filled is the caller's choice.
  const std::string fill = filled ? color : "none";
  // The text begins with a quote because each case below leaves its last attribute open for it to
  // close.
  const std::string paint = "' stroke='" + color + "' fill='" + fill + "' fill-opacity='0.6'/>";
  switch (index % 4) {
    case 0:
      svg << "<circle cx='" << Format("%.1f", x) << "' cy='" << Format("%.1f", y) << "' r='3"
          << paint;
      break;
    case 1:
      svg << "<rect x='" << Format("%.1f", x - 3) << "' y='" << Format("%.1f", y - 3)
          << "' width='6' height='6" << paint;
      break;
    case 2:
      svg << "<path d='M" << Format("%.1f", x) << " " << Format("%.1f", y - 3.5)
          << " l3.5 6.5 h-7 z" << paint;
      break;
    default:
      svg << "<path d='M" << Format("%.1f", x) << " " << Format("%.1f", y - 4)
          << " l4 4 l-4 4 l-4 -4 z" << paint;
  }
}

// Shows both the bar's fill and the marker for a skill, so one legend serves the bar charts and
// the scatter plot. It starts at x 626, in the right margin, and goes down 18 units a skill.
void Legend(std::ostringstream& svg, const std::vector<double>& skills) {
  const double x = kWidth - kRight + 16;
  svg << "<text x='" << x << "' y='" << kTop + 4 << "' font-size='12'>skill</text>";
  for (std::size_t i = 0; i < skills.size(); ++i) {
    double y = kTop + 18 + 18 * static_cast<double>(i);
    svg << "<rect x='" << x << "' y='" << y - 10 << "' width='12' height='12' fill='"
        << SkillPaint(skills, i) << "' stroke='#333' stroke-width='0.5'/>";
    Marker(svg, i, x + 24, y - 4, SkillColor(skills[i]), true);
    svg << "<text x='" << x + 34 << "' y='" << y << "' font-size='12'>" << SkillText(skills[i])
        << "</text>";
  }
}

// Bars per stage, one per skill, with an optional whisker and a label over each.
std::string GroupedBars(const std::string& title, const std::string& subtitle,
                        const std::string& y_label, const char* tick,
                        const std::vector<int>& stages, const std::vector<double>& skills,
                        const Table& table, const std::vector<Band>& bands,
                        std::optional<double> fixed_top = std::nullopt) {
  // The whisker ends and the tops of the target bands count as well as the bars, so that an axis
  // chosen here has room for all of them.
  double max = 0;
  for (const auto& [key, s] : table)
    max = std::max({max, s.value, s.high});
  for (const Band& b : bands)
    max = std::max(max, b.max);
  const double top = fixed_top ? *fixed_top : NiceTop(max);
  const double plot_w = kWidth - kLeft - kRight, plot_h = kHeight - kTop - kBottom;
  std::ostringstream svg;
  svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << kWidth << "' height='" << kHeight
      << "' font-family='sans-serif'>" << SkillPatterns(skills) << "<text x='" << kLeft
      << "' y='18' font-size='14' font-weight='bold'>" << Escape(title) << "</text><text x='"
      << kLeft << "' y='34' font-size='11' fill='#555'>" << Escape(subtitle) << "</text>";
  Axis(svg, top, y_label, tick);
  // The floor of 1 avoids a division by zero when there are no stages or skills. Each group keeps
  // a tenth of its width free on either side: 5 stages and 5 skills give groups of 110 and bars of
  // 17.6.
  const double group = plot_w / static_cast<double>(std::max<std::size_t>(stages.size(), 1));
  const double bar = group * 0.8 / static_cast<double>(std::max<std::size_t>(skills.size(), 1));
  // A value above the top, possible under a fixed top, is drawn at the top edge and does not run
  // into the title.
  auto y_of = [&](double v) { return kTop + plot_h * (1 - std::min(v, top) / top); };
  // Targets first, under the bars: a band over the bar of the target's skill.
  for (const Band& b : bands)
    for (std::size_t g = 0; g < stages.size(); ++g) {
      if (!b.stages.empty() &&
          std::find(b.stages.begin(), b.stages.end(), stages[g]) == b.stages.end())
        continue;
      // Skills are compared as printed, so a target's skill still finds its bar when the two
      // doubles differ only beyond the digits SkillText shows.
      const auto k = std::find_if(skills.begin(), skills.end(),
                                  [&](double s) { return SkillText(s) == SkillText(b.skill); }) -
                     skills.begin();
      // A target for a skill that was not played has no bar to lie behind, so it gets no band.
      if (k == static_cast<std::ptrdiff_t>(skills.size())) continue;
      // The band is wider than its bar by 3 units on each side, so its edges stay visible once the
      // bar is drawn over it.
      const double x =
          kLeft + group * static_cast<double>(g) + group * 0.1 + bar * static_cast<double>(k) - 2;
      // A target whose min and max are equal would have no height; the floor of 1 keeps it visible
      // as a line.
      svg << "<rect x='" << x << "' y='" << y_of(b.max) << "' width='" << bar + 4 << "' height='"
          << std::max(1.0, y_of(b.min) - y_of(b.max))
          << "' fill='#2a2' fill-opacity='0.15' stroke='#2a2' "
             "stroke-dasharray='3,2'><title>target: "
          << Escape(b.name) << "</title></rect>";
    }
  for (std::size_t g = 0; g < stages.size(); ++g) {
    const double gx = kLeft + group * static_cast<double>(g);
    svg << "<text x='" << gx + group / 2 << "' y='" << kHeight - kBottom + 16
        << "' text-anchor='middle' font-size='12'>" << StageName(stages[g]) << "</text><text x='"
        << gx + group / 2 << "' y='" << kHeight - kBottom + 30
        << "' text-anchor='middle' font-size='10' fill='#777'>index " << stages[g] << "</text>";
    for (std::size_t k = 0; k < skills.size(); ++k) {
      // The key holds the skill as an exact double, so the skills in info.skills must equal those
      // in the rows bit for bit. A missing entry leaves its slot empty and does not shift the bars
      // after it.
      auto it = table.find({stages[g], skills[k]});
      if (it == table.end() || !it->second.present) continue;
      const Stat& s = it->second;
      const double x = gx + group * 0.1 + bar * static_cast<double>(k);
      const double y = y_of(s.value);
      svg << "<rect x='" << x + 1 << "' y='" << y << "' width='" << bar - 2 << "' height='"
          << kTop + plot_h - y << "' fill='" << SkillPaint(skills, k) << "'><title>"
          << StageName(stages[g]) << ", skill " << SkillText(skills[k]) << ": " << Escape(s.label)
          << "</title></rect>";
      // A single value, or values all alike, has low equal to high and gets no whisker.
      if (s.high > s.low) {
        const double cx = x + bar / 2;
        svg << "<line x1='" << cx << "' x2='" << cx << "' y1='" << y_of(s.low) << "' y2='"
            << y_of(s.high) << "' stroke='#333'/>";
      }
      // Bars narrower than 14 units have no room for a label; the tooltip in the bar's title still
      // holds it. Bars of 17.6 get size 8, those of 24 or more size 10. The label goes above
      // whichever is higher, the bar or its whisker, hence the smaller y.
      if (!s.label.empty() && bar >= 14)
        svg << "<text x='" << x + bar / 2 << "' y='" << std::min(y, y_of(s.high)) - 3
            << "' text-anchor='middle' font-size='" << (bar >= 24 ? 10 : 8) << "'>"
            << Escape(s.label) << "</text>";
    }
  }
  Legend(svg, skills);
  svg << "</svg>";
  return svg.str();
}

// Every attempt's weight against its boss's hit points, each skill a little apart.
std::string WeightAgainstHp(const std::vector<double>& skills, const std::vector<ResultRow>& rows) {
  double max_x = 0, max_y = 0;
  for (const ResultRow& r : rows) {
    max_x = std::max(max_x, r.attempt.boss_hp);
    max_y = std::max(max_y, r.attempt.weight);
  }
  // The extra tenth leaves room on the right for markers moved sideways. The largest hit points
  // fall at 500 of the plot's 550 units or further left, and the shift below is at most about 20.
  const double top_x = NiceTop(max_x * 1.1), top_y = NiceTop(max_y);
  const double plot_w = kWidth - kLeft - kRight, plot_h = kHeight - kTop - kBottom;
  std::ostringstream svg;
  svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << kWidth << "' height='" << kHeight
      << "' font-family='sans-serif'>" << SkillPatterns(skills) << "<text x='" << kLeft
      << "' y='18' font-size='14' "
      << "font-weight='bold'>Weight lifted against the boss's hit points</text><text x='" << kLeft
      << "' y='34' font-size='11' fill='#555'>every attempt; filled: won, open: lost; each skill "
         "its own shape</text>";
  Axis(svg, top_y, "weight lifted", "%.0f");
  for (int i = 0; i <= 4; ++i) {
    double v = top_x * i / 4, x = kLeft + plot_w * i / 4.0;
    svg << "<text x='" << x << "' y='" << kHeight - kBottom + 16
        << "' text-anchor='middle' font-size='11'>" << Format("%.0f", v) << "</text>";
  }
  svg << "<text x='" << kLeft + plot_w / 2 << "' y='" << kHeight - 6
      << "' text-anchor='middle' font-size='12'>boss hit points</text>";
  const double spread = plot_w / 14;  // the skills side by side around each stage's hit points
  for (const ResultRow& r : rows) {
    // The place in `skills` becomes a shift from -0.5 to 0.5 of the spread: five skills get -0.5,
    // -0.25, 0, 0.25 and 0.5. A lone skill is not shifted, which also avoids dividing by zero.
    std::size_t k = std::find(skills.begin(), skills.end(), r.skill) - skills.begin();
    double offset = skills.size() > 1 ? (static_cast<double>(k) / (skills.size() - 1) - 0.5) : 0;
    double x = kLeft + plot_w * r.attempt.boss_hp / top_x + offset * spread;
    double y = kTop + plot_h * (1 - std::min(r.attempt.weight, top_y) / top_y);
    Marker(svg, k, x, y, SkillColor(r.skill), r.attempt.won);
  }
  Legend(svg, skills);
  svg << "</svg>";
  return svg.str();
}

using Stalled = std::map<std::pair<int, double>, int>;  // stalled plays by stage and skill

// Has a row for each of `stages` and a column for each of `skills`, including pairs with no data,
// whose cell stays blank.
std::string HtmlTable(const std::string& caption, const std::vector<int>& stages,
                      const std::vector<double>& skills, const Table& table,
                      const Stalled& stalled) {
  std::ostringstream html;
  html << "<table><caption>" << Escape(caption) << "</caption><tr><th>stage</th>";
  for (double s : skills)
    html << "<th>skill " << SkillText(s) << "</th>";
  html << "</tr>";
  for (int stage : stages) {
    html << "<tr><th>" << StageName(stage) << " <small>(index " << stage << ")</small></th>";
    for (double s : skills) {
      auto it = table.find({stage, s});
      std::string text;
      // The fuller cell text is preferred, since the label is shortened to fit over a bar.
      if (it != table.end()) text = it->second.cell.empty() ? it->second.label : it->second.cell;
      auto st = stalled.find({stage, s});
      const bool any_stalled = st != stalled.end() && st->second > 0;
      // The count follows the figure after a semicolon, as in "2.3, 3 not cleared; 1 stalled", or
      // stands alone when there is no figure.
      if (any_stalled) text += (text.empty() ? "" : "; ") + std::to_string(st->second) + " stalled";
      html << "<td" << (any_stalled ? " class='stalled'" : "") << ">" << Escape(text) << "</td>";
    }
    html << "</tr>";
  }
  html << "</table>";
  return html.str();
}

}  // namespace

std::string ReportHtml(const ReportInfo& info, const std::vector<ResultRow>& rows,
                       const std::vector<BalanceTarget>& targets,
                       const std::vector<TargetResult>& judged) {
  const std::vector<int>& stages = info.stage_indexes;
  const std::vector<double>& skills = info.skills;
  const std::vector<Play> plays = Plays(rows);

  Table first_try, attempts, stage_length, battle_won, battle_lost;
  std::map<std::pair<int, double>, std::vector<double>> lengths, won_battles, lost_battles, clears;
  std::map<std::pair<int, double>, std::pair<int, int>> wins;  // first-try wins, plays
  Stalled stalled;
  std::vector<std::string> stalled_plays;
  for (const Play& p : plays) {
    // A key exists here only once a play has been counted under it, so the division by w.second
    // below cannot be by zero.
    auto& w = wins[{p.stage, p.skill}];
    w.first += p.first_try;
    w.second += 1;
    if (p.cleared_at) clears[{p.stage, p.skill}].push_back(*p.cleared_at);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ResultRow& r = rows[i];
    // Takes in won, lost and stalled attempts alike. An attempt with no battle time counts here
    // but in neither list of battles below.
    lengths[{r.attempt.stage, r.skill}].push_back(r.attempt.stage_seconds);
    if (r.attempt.battle_seconds > 0)
      (r.attempt.won ? won_battles : lost_battles)[{r.attempt.stage, r.skill}].push_back(
          r.attempt.battle_seconds);
    if (r.attempt.stalled) {
      // Counts attempts, not plays: a play that stalls twice adds 2 to its cell and two entries to
      // the list near the top of the page.
      ++stalled[{r.attempt.stage, r.skill}];
      stalled_plays.push_back(StageName(r.attempt.stage) + " (index " +
                              std::to_string(r.attempt.stage) + "), skill " + SkillText(r.skill) +
                              ", seed " + std::to_string(r.seed) + ", attempt " +
                              std::to_string(r.attempt.attempt));
    }
  }
  for (const auto& [key, w] : wins) {
    Stat s;
    // 13 first-try wins in 20 plays give 65. Low and high are set to the same value, so the bar
    // has no whisker.
    s.value = s.low = s.high = 100.0 * w.first / w.second;
    s.present = true;
    s.label = Format("%.0f%%", s.value);
    first_try[key] = s;
    // The lookup adds an empty list for a stage and skill that no play cleared, which is the case
    // the else branch below handles.
    const std::vector<double>& c = clears[key];
    Stat a;
    if (!c.empty()) {
      // Median is called for its low, high and present; its value is then replaced by the mean.
      // Clears at attempts 1, 2 and 6 give a bar at 3.0 with a whisker from 1 to 6.
      a = Median(c);
      double mean = 0;
      for (double v : c)
        mean += v;
      a.value = mean / static_cast<double>(c.size());
      a.label = Format("%.1f", a.value);
    } else {
      // The value stays 0, so the chart shows a bar of no height, with the count of plays not
      // cleared written over the axis.
      a.present = true;  // a table cell, no bar
    }
    // Each cleared play put one entry in `c`, so the difference is the plays that ran out. With 17
    // of 20 cleared at a mean of 2.3 the label is "2.3 3" and a cross, and the cell "2.3, 3 not
    // cleared". With none cleared the label is 20 and a cross, and the cell "none cleared".
    const int not_cleared = w.second - static_cast<int>(c.size());
    a.cell = c.empty() ? "none cleared" : a.label;
    if (not_cleared > 0) {
      if (!c.empty()) a.cell += ", " + std::to_string(not_cleared) + " not cleared";
      a.label += (a.label.empty() ? "" : " ") + std::to_string(not_cleared) + "\xe2\x9c\x97";
    }
    attempts[key] = a;
  }
  // The keys in these three maps were made by adding a value, so no list is empty. A pair with no
  // won battle has no key in won_battles, and so no bar in that chart.
  for (auto& [key, v] : lengths) {
    stage_length[key] = Median(v);
    stage_length[key].label = Format("%.0f", stage_length[key].value);
  }
  for (auto& [key, v] : won_battles) {
    battle_won[key] = Median(v);
    battle_won[key].label = Format("%.1f", battle_won[key].value);
  }
  for (auto& [key, v] : lost_battles) {
    battle_lost[key] = Median(v);
    battle_lost[key].label = Format("%.1f", battle_lost[key].value);
  }
  // Picks the targets that one chart can show as bands over its bars.
  auto bands_of = [&](BalanceMeasure measure) {
    std::vector<Band> bands;
    // A chart shows a figure a stage and skill: a pooled target's or one of every skill is in
    // the list of targets only.
    for (const BalanceTarget& t : targets)
      if (t.measure == measure && t.skill && !t.pooled)
        bands.push_back({t.stages, *t.skill, t.min, t.max, t.name});
    return bands;
  };

  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html><head><meta charset='utf-8'><title>IronSink balance</title>"
       << "<style>body{font-family:sans-serif;margin:24px;color:#222;max-width:960px}"
       << "table{border-collapse:collapse;margin:12px 0}td,th{border:1px solid #ccc;"
       << "padding:3px 8px;text-align:right}caption{text-align:left;font-weight:bold;"
       << "padding:4px 0}svg{display:block;margin:18px 0}code{background:#f4f4f4}"
       << ".pass{color:#161}.miss{color:#b11;font-weight:bold}.stalled{background:#fde8c8}"
       << "</style></head><body><h1>IronSink balance</h1>";
  // What a designer looks for first: the targets, and plays that never came to an end.
  html << "<h2>Targets</h2>";
  if (judged.empty()) {
    html << "<p>No targets (assets/balance/targets.json).</p>";
  } else {
    html << "<ul>";
    // An outcome other than a miss or a pass gets the class "none", which has no style rule and so
    // keeps the page's normal colour.
    for (const TargetResult& r : judged)
      html << "<li class='"
           << (r.outcome == TargetResult::Outcome::kMiss   ? "miss"
               : r.outcome == TargetResult::Outcome::kPass ? "pass"
                                                           : "none")
           << "'>" << Escape(r.line) << "</li>";
    html << "</ul>";
  }
  if (stalled_plays.empty()) {
    html << "<p>No play stalled.</p>";
  } else {
    html << "<p class='miss'>" << stalled_plays.size()
         << " attempts stalled (no end of battle within the time allowed): ";
    // The list stops at 20 so that a bad sweep does not bury the page: 23 stalled attempts are
    // shown as 20 and "and 3 more".
    for (std::size_t i = 0; i < stalled_plays.size() && i < 20; ++i)
      html << (i ? "; " : "") << Escape(stalled_plays[i]);
    if (stalled_plays.size() > 20) html << "; and " << stalled_plays.size() - 20 << " more";
    html << ".</p>";
  }
  html << "<p>Build " << Escape(info.version) << ", content <code>" << Escape(info.content)
       << "</code>. " << info.plays << " plays (" << rows.size() << " attempts): skills ";
  for (std::size_t i = 0; i < skills.size(); ++i)
    html << (i ? ", " : "") << SkillText(skills[i]);
  // The last seed is worked out from the first and the count: 20 seeds from 101 end at 120.
  html << "; seeds " << info.first_seed << " to " << info.first_seed + info.seeds - 1
       << "; at most " << info.attempts
       << " attempts a play. A play starts the game at its stage and retries it, keeping the "
       << "upgrades bought, until it is cleared or the attempts run out. Stages are numbered "
       << "as the game shows them; the index beside each is what --stages takes.";
  if (info.shard_count > 1) {
    html << " Parts ";
    for (std::size_t i = 0; i < info.shards.size(); ++i)
      html << (i ? ", " : "") << info.shards[i];
    html << " of " << info.shard_count << ".";
  }
  if (info.wall_seconds > 0)
    html << " Played in " << Format("%.1f", info.wall_seconds) << " s with " << info.jobs
         << " jobs.";
  html << "</p><table><caption>Stages</caption><tr><th>stage</th><th>objects</th>"
       << "<th>boss area</th><th>boss hit points</th></tr>";
  // The position in info.stages is itself the stage index. This table lists all of info.stages,
  // while the charts and the other tables keep to info.stage_indexes.
  for (std::size_t k = 0; k < info.stages.size(); ++k)
    html << "<tr><th>" << StageName(static_cast<int>(k)) << " <small>(index " << k
         << ")</small></th><td>" << Escape(info.stages[k].layout) << "</td><td>"
         << Escape(info.stages[k].boss_area) << "</td><td>"
         << Format("%.0f", info.stages[k].boss_hp) << "</td></tr>";
  html << "</table>";
  const std::string bands_note = "; dashed bands: targets";
  // The top is fixed at 100 so that win rates are read against the same scale in every report,
  // however low they are.
  html << GroupedBars("First-try win rate", "plays won at the first attempt" + bands_note,
                      "won at the first attempt", "%.0f%%", stages, skills, first_try,
                      bands_of(BalanceMeasure::kFirstTryWinRate), 100.0);
  html << HtmlTable("First-try win rate", stages, skills, first_try, stalled);
  html << GroupedBars("Attempts to clear",
                      "mean of the plays that cleared; \xe2\x9c\x97: plays not cleared; whisker: "
                      "fewest to most" +
                          bands_note,
                      "attempts", "%.1f", stages, skills, attempts,
                      bands_of(BalanceMeasure::kAttemptsToClear));
  html << HtmlTable("Attempts to clear (mean of the plays that cleared)", stages, skills, attempts,
                    stalled);
  html << GroupedBars("Stage length",
                      "every attempt, from build to the battle's end; median, whisker: shortest "
                      "to longest" +
                          bands_note,
                      "seconds", "%.0f", stages, skills, stage_length,
                      bands_of(BalanceMeasure::kStageSeconds));
  html << GroupedBars("Battle length, battles won",
                      "median; whisker: shortest to longest" + bands_note, "seconds of battle",
                      "%.1f", stages, skills, battle_won,
                      bands_of(BalanceMeasure::kBattleSecondsWon));
  // Given no bands, so its subtitle leaves out the note on them.
  html << GroupedBars("Battle length, battles lost", "median; whisker: shortest to longest",
                      "seconds of battle", "%.1f", stages, skills, battle_lost, {});
  html << WeightAgainstHp(skills, rows);
  // The links are relative, so the page has to stay in the same folder as the two files it names.
  html << "<p>The rows: <a href='results.csv'>results.csv</a>; the build and the sweep: "
       << "<a href='report.json'>report.json</a>.</p></body></html>\n";
  return html.str();
}

}  // namespace app
