// Console progress bars that loaders show in debug mode: one or several bars
// drawn together on the standard error stream, only when it is a terminal.
// Part of the io_util layer; never decides when loading is shown (callers do).
#include "io_util_progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

// Draws a group of text progress bars on stderr with terminal escape sequences, rewriting them in
// place. The constructor decides once whether stderr is a terminal; if not, redraw returns at once
// and nothing is written. Setters change a bar's state and call redraw, which joins the text from
// line for all bars into one write. Bar indexes out of range are ignored.
static const char* color_code(ProgressColor color) {
  switch (color) {
    case ProgressColor::cyan:
      return "\x1b[36m";
    case ProgressColor::green:
      return "\x1b[32m";
    case ProgressColor::red:
      return "\x1b[31m";
    case ProgressColor::white:
      break;
  }
  return "\x1b[37m";
}

ConsoleProgress::ConsoleProgress(std::vector<ProgressBarStyle> styles) : active_(isatty(STDERR_FILENO) == 1) {
  for (ProgressBarStyle& style : styles) bars_.push_back({std::move(style), {}, 0, -1});
  redraw(true);
}

ConsoleProgress::~ConsoleProgress() {
  // Still false when stderr is no terminal, so no stray newline is written there.
  if (!drawn_) return;
  redraw(true);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

std::string ConsoleProgress::line(const Bar& bar) const {
  const ProgressBarStyle& style = bar.style;
  int total = std::max(style.total, 1);
  int cells = std::min(style.width, static_cast<int>(static_cast<long long>(bar.done) * style.width / total));
  std::string text = color_code(style.color);
  if (style.bold) text += "\x1b[1m";
  text += style.prefix + "[";
  text.append(static_cast<std::size_t>(cells), '=');
  // The arrow takes one of the unfilled cells, keeping the width constant: 40 of 80 gives 40 "=",
  // ">" and 39 spaces. A full bar has no arrow.
  if (cells < style.width) {
    text += '>';
    text.append(static_cast<std::size_t>(style.width - cells - 1), ' ');
  }
  text += "] " + std::to_string(bar.done) + "/" + std::to_string(style.total);
  if (!bar.postfix.empty()) text += " " + bar.postfix;
  // Resets the colour, then erases the rest of the row, where a longer earlier postfix may remain.
  text += "\x1b[0m\x1b[K";
  return text;
}

// Redraws only when a bar gained a cell: thousands of ticks stay cheap.
void ConsoleProgress::redraw(bool force) {
  if (!active_) return;
  bool changed = force;
  for (Bar& bar : bars_) {
    int total = std::max(bar.style.total, 1);
    // With total 1000 and width 80, 12 ticks give 0 cells and 13 give 1; the printed count lags
    // until a redraw, at the latest the destructor's forced one.
    int cells = static_cast<int>(static_cast<long long>(bar.done) * bar.style.width / total);
    if (cells != bar.drawn_cells) changed = true;
    bar.drawn_cells = cells;
  }
  if (!changed) return;
  std::string text;
  // The cursor rests on the last bar's row, so three bars need two rows up. The first draw must
  // not move up, or it would overwrite earlier output.
  if (drawn_ && bars_.size() > 1) text += "\x1b[" + std::to_string(bars_.size() - 1) + "A";
  for (std::size_t i = 0; i < bars_.size(); i++) {
    text += "\r" + line(bars_[i]);
    if (i + 1 < bars_.size()) text += "\n";
  }
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  drawn_ = true;
}

void ConsoleProgress::tick(std::size_t bar) {
  if (bar >= bars_.size()) return;
  bars_[bar].done = std::min(bars_[bar].done + 1, bars_[bar].style.total);
  redraw(false);
}

void ConsoleProgress::set_color(std::size_t bar, ProgressColor color) {
  // A colour change moves no cell, so only a forced redraw shows it.
  if (bar >= bars_.size() || bars_[bar].style.color == color) return;
  bars_[bar].style.color = color;
  redraw(true);
}

void ConsoleProgress::set_postfix(std::size_t bar, std::string text) {
  if (bar >= bars_.size() || bars_[bar].postfix == text) return;
  bars_[bar].postfix = std::move(text);
  redraw(true);
}

void ConsoleProgress::mark_complete(std::size_t bar) {
  if (bar >= bars_.size()) return;
  bars_[bar].done = bars_[bar].style.total;
  redraw(true);
}
