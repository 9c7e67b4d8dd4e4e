#include "captured_messages.h"

#include "messages.h"

namespace captured {
std::vector<std::string> &lines() {
  static std::vector<std::string> all;
  return all;
}
std::string &pending() {
  static std::string text;
  return text;
}
void clear() {
  lines().clear();
  pending().clear();
}
std::string joined() {
  std::string all;
  for (const auto &line : lines()) all += line + "\n";
  return all;
}
}  // namespace captured

void forwardMessage(const char *text, int flush) {
  if (flush) {
    captured::lines().push_back(captured::pending() + text);
    captured::pending().clear();
  } else {
    captured::pending() += text;
  }
}
