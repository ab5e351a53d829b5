// The base of widgets that draw: a colour whose alpha is the opacity, and whether pointers hit it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Graphic : public Behaviour {
 public:
  static void describe(TypeBuilder<Graphic>& t);

  Color color;
  bool raycastTarget = true;  // a kind that differs sets its own in its constructor

  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }

  virtual bool isText() const = 0;
};

}  // namespace prowl
