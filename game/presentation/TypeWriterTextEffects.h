// Types the text widget on its object out one character at a time in real time, so it also types
// through a paused game; optionally with a key click per step.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class TypeWriterTextEffects : public Behaviour {
 public:
  static void describe(TypeBuilder<TypeWriterTextEffects>& t);

  std::string fullText;
  float delay = 0.1f;  // real seconds after each step
  bool activeSound = false;

  // The first `characters` characters of `text` (UTF-8 sequences are kept whole).
  static std::string prefix(const std::string& text, std::size_t characters);
  static std::size_t characterCount(const std::string& text);

 protected:
  void onStart() override;

 private:
  Sequence ShowText();

  std::string currentText;
};

}  // namespace prowl
