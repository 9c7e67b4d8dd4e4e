#include "structured_name.h"

#include <cstddef>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNondigit(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isQChar(char c) {
  return isNondigit(c) || isDigit(c) || std::string_view("!#$%&()*+,-./:;<>=?@[]^{}|~ ").find(c) != std::string_view::npos;
}

// A recursive-descent reader of the grammar with its left recursion turned
// into repetition: name = primary {"." identifier | "[" arrayIndices "]"},
// primary = "der(" name ["," unsignedInteger] ")" | identifier.
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}
  bool wholeName() { return name() && i_ == s_.size(); }

 private:
  bool at(char c) const { return i_ < s_.size() && s_[i_] == c; }
  bool take(char c) { return at(c) ? (++i_, true) : false; }

  bool unsignedInteger() {
    const std::size_t start = i_;
    while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
    return i_ > start;
  }
  bool arrayIndices() {
    if (!unsignedInteger()) return false;
    while (take(','))
      if (!unsignedInteger()) return false;
    return true;
  }
  bool qIdent() {
    if (!take('\'')) return false;
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] != '\'') {
      if (take('\\')) {
        if (i_ == s_.size() || std::string_view("'\"?\\abfnrtv").find(s_[i_]) == std::string_view::npos) return false;
        ++i_;
      } else if (isQChar(s_[i_])) {
        ++i_;
      } else {
        return false;
      }
    }
    return i_ > start && take('\'');
  }
  bool identifier() {
    if (at('\'')) return qIdent();
    if (i_ == s_.size() || !isNondigit(s_[i_])) return false;
    while (i_ < s_.size() && (isNondigit(s_[i_]) || isDigit(s_[i_]))) ++i_;
    return true;
  }
  bool primary() {
    if (s_.substr(i_, 4) == "der(") {
      i_ += 4;
      if (!name()) return false;
      if (take(',') && !unsignedInteger()) return false;
      return take(')');
    }
    return identifier();
  }
  bool name() {
    if (!primary()) return false;
    for (;;) {
      if (take('.')) {
        if (!identifier()) return false;
      } else if (take('[')) {
        if (!arrayIndices() || !take(']')) return false;
      } else {
        return true;
      }
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

bool isStructuredName(std::string_view name) { return Reader(name).wholeName(); }
