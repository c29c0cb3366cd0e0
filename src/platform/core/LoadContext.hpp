#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class GameObject;
class Component;

// A problem in a data file: which file, where in it (a JSON path such as /objects/3/components/1/health)
// and what is wrong. Loading stops at the first one and nothing of the file stays loaded. what() reads
// "file: /path: reason" ("/" for the file as a whole). It is also a plain value: the data checker keeps one
// per problem it finds, and two are the same problem when file, path and reason are.
class LoadError : public std::runtime_error {
 public:
  LoadError(std::string file, std::string path, std::string reason);
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }
  bool operator==(const LoadError& other) const {
    return file_ == other.file_ && path_ == other.path_ && reason_ == other.reason_;
  }

 private:
  std::string file_;
  std::string path_;
  std::string reason_;
};

// What a field value may name while a file loads: objects of the same file by id, and assets by kind
// ("template", "clip", "sound") and name. It also tracks the JSON path for error messages.
class LoadContext {
 public:
  explicit LoadContext(std::string file) : file_(std::move(file)) {}
  virtual ~LoadContext() = default;

  // The object with that id in the file being loaded; fails when there is none.
  virtual GameObject& object(const std::string& id) = 0;
  // The asset of that kind and name; fails when there is none.
  virtual const void* asset(std::string_view kind, const std::string& name) = 0;

  [[noreturn]] void fail(const std::string& reason) const;
  void push(std::string segment) { path_.push_back(std::move(segment)); }
  void pop() { path_.pop_back(); }
  std::string path() const;
  const std::string& file() const { return file_; }

 private:
  std::string file_;
  std::vector<std::string> path_;
};

// Scoped JSON path segment.
class PathSegment {
 public:
  PathSegment(LoadContext& context, std::string segment) : context_(context) { context_.push(std::move(segment)); }
  PathSegment(const PathSegment&) = delete;
  PathSegment& operator=(const PathSegment&) = delete;
  ~PathSegment() { context_.pop(); }

 private:
  LoadContext& context_;
};

// While a tree is cloned: each source object and component with its copy, so that references pointing
// inside the tree can be moved to the copy. References to anything outside the tree stay as they are.
struct CloneMap {
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;

  GameObject* mapped(const GameObject* source) const;
  Component* mapped(const Component* source) const;
};

}  // namespace platform
