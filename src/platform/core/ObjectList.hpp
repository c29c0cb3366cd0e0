#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace platform {

class GameObject;

// The objects of a registry in creation order, owning them. A removed object leaves a hole that iteration
// skips and that size() does not count; holes are closed in one pass once they are an eighth of the list.
// Removals happen mostly at the front (the oldest objects go first), and closing the gap at once would
// move every object after it, every frame, in a scene of thousands.
class ObjectList {
 public:
  struct Entry {
    std::unique_ptr<GameObject> object;
    std::uint64_t serial;  // kept in a hole, so the list stays searchable by serial
  };

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::unique_ptr<GameObject>;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    Iterator() = default;
    Iterator(const Entry* at, const Entry* end) : at_(at), end_(end) { skipHoles(); }
    reference operator*() const { return at_->object; }
    pointer operator->() const { return &at_->object; }
    Iterator& operator++() {
      ++at_;
      skipHoles();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    void skipHoles() {
      while (at_ != end_ && !at_->object) ++at_;
    }
    const Entry* at_ = nullptr;
    const Entry* end_ = nullptr;
  };

  Iterator begin() const { return {entries_.data(), entries_.data() + entries_.size()}; }
  Iterator end() const { return {entries_.data() + entries_.size(), entries_.data() + entries_.size()}; }
  std::size_t size() const { return entries_.size() - holes_; }
  bool empty() const { return size() == 0; }

  void add(std::unique_ptr<GameObject> object, std::uint64_t serial) {
    entries_.push_back({std::move(object), serial});
  }
  // The object with that serial (serials grow in creation order), or null when it is not in the list.
  Entry* find(std::uint64_t serial) {
    auto at = std::lower_bound(entries_.begin(), entries_.end(), serial,
                               [](const Entry& entry, std::uint64_t wanted) { return entry.serial < wanted; });
    return at != entries_.end() && at->serial == serial && at->object ? &*at : nullptr;
  }
  // Destroys the entry's object and leaves its hole.
  void remove(Entry& entry) {
    entry.object.reset();
    ++holes_;
  }
  // Closes the holes if there are enough of them to be worth a pass.
  void compactIfSparse() {
    if (holes_ == 0 || holes_ * 8 < entries_.size()) return;
    std::erase_if(entries_, [](const Entry& entry) { return !entry.object; });
    holes_ = 0;
  }
  void clear() {
    entries_.clear();
    holes_ = 0;
  }

 private:
  std::vector<Entry> entries_;
  std::size_t holes_ = 0;
};

}  // namespace platform
