// The class stack of module cutting: the class records that enclose the
// current position of a file, innermost on top, up to 16. Module cutting
// pushes a class record when it opens one, names the top entry as the
// enclosing class of every other record, and empties the stack for each
// file and at each script-block end; the counted-token scan pops it at the
// token that the definition's [CLSEND] names.
#pragma once

#include <cstdint>

#include "engine/count/token_scan.h"

constexpr int kMaxClassDepth = 16;

// The number of entries on the stack.
extern std::int32_t g_class_depth;

class cut_class_stack final : public class_stack_hook {
 public:
  void clear();
  // Pushes a class record's name with the [CLSEND] token's depth at the
  // push; false (nothing pushed) when 16 entries are there.
  bool push(const char* name, std::int32_t saved_depth);
  // The name of the innermost class, null when the stack is empty.
  const char* top() const;
  bool top_saved_depth(std::int32_t* depth) const override;
  void pop() override;

 private:
  const char* names_[kMaxClassDepth] = {};
  std::int32_t saved_[kMaxClassDepth] = {};
};

// The one class stack that module cutting and its token scan share.
cut_class_stack& g_cut_classes();
