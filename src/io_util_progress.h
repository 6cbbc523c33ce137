// Console progress bars that loaders show in debug mode: one or several bars
// drawn together on the standard error stream, only when it is a terminal.
// Part of the io_util layer; never decides when loading is shown (callers do).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class ProgressColor { white, cyan, green, red };

struct ProgressBarStyle {
  std::string prefix;
  int total = 1;
  int width = 80;  // cells between the delimiters
  ProgressColor color = ProgressColor::white;
  bool bold = false;
};

class ConsoleProgress {
 public:
  // Draws nothing at all when stderr is not a terminal.
  explicit ConsoleProgress(std::vector<ProgressBarStyle> bars);
  ~ConsoleProgress();  // leaves the cursor below the bars
  ConsoleProgress(const ConsoleProgress&) = delete;
  ConsoleProgress& operator=(const ConsoleProgress&) = delete;

  void tick(std::size_t bar);
  void set_color(std::size_t bar, ProgressColor color);
  void set_postfix(std::size_t bar, std::string text);
  // Fills the bar to its end.
  void mark_complete(std::size_t bar);

 private:
  struct Bar {
    ProgressBarStyle style;
    std::string postfix;
    int done = 0;
    int drawn_cells = -1;
  };
  void redraw(bool force);
  std::string line(const Bar& bar) const;

  std::vector<Bar> bars_;
  bool active_ = false;
  bool drawn_ = false;
};
