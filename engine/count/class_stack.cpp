// The class stack of module cutting.
#include "engine/count/class_stack.h"

// The depth is a global rather than a member, so each method checks it lies within 0-16 before
// indexing names_ or saved_.
std::int32_t g_class_depth = 0;

void cut_class_stack::clear() { g_class_depth = 0; }

bool cut_class_stack::push(const char* name, std::int32_t saved_depth) {
  // A negative depth counts as an empty stack, so the push lands in slot 0.
  if (g_class_depth < 0) g_class_depth = 0;
  if (g_class_depth >= kMaxClassDepth) return false;
  names_[g_class_depth] = name;
  saved_[g_class_depth] = saved_depth;
  ++g_class_depth;
  return true;
}

const char* cut_class_stack::top() const {
  return g_class_depth > 0 && g_class_depth <= kMaxClassDepth ? names_[g_class_depth - 1] : nullptr;
}

bool cut_class_stack::top_saved_depth(std::int32_t* depth) const {
  if (g_class_depth <= 0 || g_class_depth > kMaxClassDepth) return false;
  *depth = saved_[g_class_depth - 1];
  return true;
}

void cut_class_stack::pop() {
  if (g_class_depth > 0) --g_class_depth;
}

cut_class_stack& g_cut_classes() {
  // Built on the first call; every caller gets this same instance.
  static cut_class_stack stack;
  return stack;
}
