// The base of everything a scene holds: a lifetime token that checked references watch.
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
  bool alive() const { return life_ != nullptr; }
  std::weak_ptr<void> lifetime() const { return life_; }

 protected:
  // Ends the object for every reference at once, before the memory goes.
  void endLife() { life_.reset(); }

 private:
  std::shared_ptr<void> life_;
  uint64_t id_;
};

}  // namespace prowl
