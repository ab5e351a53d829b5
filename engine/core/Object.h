// The base of everything a scene holds: an id, and a slot whose generation checked references watch.
#pragma once

#include <cstdint>
#include <memory>

namespace prowl {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint64_t instanceId() const { return id_; }
  bool alive() const { return alive_; }
  // Where a checked reference reads the object's generation, and the generation it must find there.
  const uint32_t* generationSlot() const;
  uint32_t generation() const { return generation_; }
  // A weak pointer that expires with the object, made on first use for holders that want one.
  std::weak_ptr<void> lifetime() const;

 protected:
  // Ends the object for every reference at once, before the memory goes.
  void endLife();

 private:
  uint64_t id_;
  mutable std::shared_ptr<void> life_;  // only once lifetime() was asked for
  uint32_t slot_;
  uint32_t generation_;
  bool alive_ = true;
};

}  // namespace prowl
