// The components a system walks every frame, in the order they joined: adding, removing and
// membership cost the same at ten items or a hundred thousand, and an item removed while a walk
// is under way leaves a hole the walk steps over, closed once no walk is running.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace prowl {

template <class T>
class ComponentList {
 public:
  // False when the item is already listed (it keeps its place).
  bool add(T& item) {
    if (slots_.contains(&item)) return false;
    if (!walking_ && holes_ > items_.size() / 2) compact();
    const std::size_t slot = items_.size();
    if (spare_.empty()) {
      slots_.emplace(&item, slot);
    } else {
      // Reusing the node of an item that left: joining and leaving in a steady frame allocate nothing.
      auto node = std::move(spare_.back());
      spare_.pop_back();
      node.key() = &item;
      node.mapped() = slot;
      slots_.insert(std::move(node));
    }
    items_.push_back(&item);
    return true;
  }

  // False when the item was not listed.
  bool remove(T& item) {
    auto it = slots_.find(&item);
    if (it == slots_.end()) return false;
    items_[it->second] = nullptr;
    ++holes_;
    spare_.push_back(slots_.extract(it));
    return true;
  }

  bool contains(const T& item) const { return slots_.contains(&item); }
  std::size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }

  // Calls f(item) for the items listed when the walk began, in order, skipping those removed
  // before their turn; items added meanwhile wait for the next walk. Walks may nest.
  template <class F>
  void forEach(F&& f) {
    Walk walk(*this);
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i)
      if (T* item = items_[i]) f(*item);
  }

  // The listed items in order, without holes.
  const std::vector<T*>& items() const {
    if (holes_ == 0) return items_;
    if (!walking_) {
      compact();
      return items_;
    }
    view_.clear();
    for (T* item : items_)
      if (item) view_.push_back(item);
    return view_;
  }

 private:
  using Slots = std::unordered_map<const T*, std::size_t>;

  struct Walk {
    ComponentList& list;
    explicit Walk(ComponentList& l) : list(l) { ++list.walking_; }
    ~Walk() {
      if (--list.walking_ == 0 && list.holes_ > 0) list.compact();
    }
  };

  // Closing the holes moves no item past another, so the order stays.
  void compact() const {
    std::size_t out = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      T* item = items_[i];
      if (!item) continue;
      if (out != i) slots_.find(item)->second = out;
      items_[out++] = item;
    }
    items_.resize(out);
    holes_ = 0;
  }

  // Holes close lazily, also from the const items(): the list's contents never change by it.
  mutable std::vector<T*> items_;  // null where an item left
  mutable Slots slots_;            // item -> its place in items_
  std::vector<typename Slots::node_type> spare_;
  mutable std::vector<T*> view_;
  mutable std::size_t holes_ = 0;
  int walking_ = 0;
};

}  // namespace prowl
