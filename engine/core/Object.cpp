// Object identity and lifetime.
#include "engine/core/Object.h"

#include <atomic>

namespace prowl {

namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object() : life_(std::make_shared<char>(0)), id_(nextId++) {}
Object::~Object() = default;

}  // namespace prowl
