#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/FieldCodec.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/Text.hpp"

namespace platform {

// One declared field of a component type.
struct FieldInfo {
  std::string name;
  // Designer fields are read from data files and copied to clones; run-time fields are only shown in
  // the state dump.
  bool designer = true;
  std::function<void(Component&, const Json&, LoadContext&)> read;
  std::function<Json(const Component&)> write;
  std::function<void(const Component& source, Component& copy, const CloneMap&)> copy;
};

// One method reachable by name.
struct MessageInfo {
  std::string name;
  MessageArg::Kind parameter = MessageArg::Kind::None;
  bool routine = false;
  std::function<Dispatch(Component&, const MessageArg&, std::string& problem)> invoke;
};

// The declared surface of a component class: its name in data files, how to make one, its fields and
// its methods by name. Built once per class by describe<T>(); the scene loader, the state dump, cloning
// and message dispatch all read the same table, so a name is written once.
struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<MessageInfo> messages;
  bool behaviour = false;

  const FieldInfo* field(std::string_view fieldName) const;
  const MessageInfo* message(std::string_view messageName) const;
  const MessageInfo* message(MessageId id) const {
    return id < messageIndex.size() && messageIndex[id] >= 0 ? &messages[static_cast<std::size_t>(messageIndex[id])]
                                                              : nullptr;
  }

  // Message id -> index into `messages`, or -1.
  std::vector<int> messageIndex;
};

namespace detail {

template <class... A>
struct FirstOrVoid {
  using type = void;
};
template <class A>
struct FirstOrVoid<A> {
  using type = std::decay_t<A>;
};

template <class P>
struct ParameterKind;
template <>
struct ParameterKind<void> {
  static constexpr MessageArg::Kind kind = MessageArg::Kind::None;
};
template <>
struct ParameterKind<std::int32_t> {
  static constexpr MessageArg::Kind kind = MessageArg::Kind::Int;
};
template <>
struct ParameterKind<bool> {
  static constexpr MessageArg::Kind kind = MessageArg::Kind::Int;
};
template <>
struct ParameterKind<float> {
  static constexpr MessageArg::Kind kind = MessageArg::Kind::Float;
};
template <>
struct ParameterKind<Transform*> {
  static constexpr MessageArg::Kind kind = MessageArg::Kind::Transform;
};
template <>
struct ParameterKind<Ref<Transform>> {
  static constexpr MessageArg::Kind kind = MessageArg::Kind::Transform;
};

template <class P>
constexpr bool kSupportedParameter = std::is_same_v<P, std::int32_t> || std::is_same_v<P, float> ||
                                     std::is_same_v<P, bool> || std::is_same_v<P, Transform*> ||
                                     std::is_same_v<P, Ref<Transform>>;

std::string mismatch(std::string_view receiver, MessageArg::Kind wanted, const MessageArg& arg);

// Converts a message argument to a receiver's parameter: a float reaching a whole-number receiver is
// rounded to the nearest integer with halves to even; a whole number reaching a float receiver is
// converted; a whole number reaching a bool receiver is true when not 0. Anything else is refused.
template <class P>
bool convert(const MessageArg& arg, P& out) {
  if constexpr (std::is_same_v<P, std::int32_t>) {
    if (arg.kind() == MessageArg::Kind::Int) {
      out = arg.asInt();
      return true;
    }
    if (arg.kind() == MessageArg::Kind::Float && std::isfinite(arg.asFloat()) &&
        std::fabs(arg.asFloat()) < 2147483520.0f) {
      out = roundHalfEven(arg.asFloat());
      return true;
    }
    return false;
  } else if constexpr (std::is_same_v<P, float>) {
    if (arg.kind() == MessageArg::Kind::Float) {
      out = arg.asFloat();
      return true;
    }
    if (arg.kind() == MessageArg::Kind::Int) {
      out = static_cast<float>(arg.asInt());
      return true;
    }
    return false;
  } else if constexpr (std::is_same_v<P, bool>) {
    if (arg.kind() != MessageArg::Kind::Int) return false;
    out = arg.asInt() != 0;
    return true;
  } else {
    if (arg.kind() != MessageArg::Kind::Transform) return false;
    out = P(arg.asTransform());
    return true;
  }
}

}  // namespace detail

// Builds the declaration table of a component class:
//
//   const platform::TypeInfo& ZibEnemy::typeInfo() {
//     static const platform::TypeInfo info = platform::describe<ZibEnemy>("ZibEnemy")
//         .field("health", &ZibEnemy::health)
//         .state("isDead", &ZibEnemy::isDead)
//         .message("SetSpeed", &ZibEnemy::SetSpeed);
//     return info;
//   }
//
// The argument kind of a message is deduced from the member pointer; a parameter of another kind, or
// more than one, does not compile.
template <class T>
class Describe {
 public:
  explicit Describe(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "describe<T>: T must derive from platform::Component");
    static_assert(std::is_default_constructible_v<T>, "describe<T>: T must be default-constructible");
    info_.name = std::move(name);
    info_.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info_.behaviour = std::is_base_of_v<Behaviour, T>;
  }

  // A designer field: read from data, copied to clones, shown in the dump.
  template <class M>
  Describe& field(std::string_view name, M T::*member) {
    return addField(name, member, true);
  }
  // A run-time field: shown in the dump only.
  template <class M>
  Describe& state(std::string_view name, M T::*member) {
    return addField(name, member, false);
  }

  template <class R, class... A>
  Describe& message(std::string_view name, R (T::*method)(A...)) {
    return addMessage<R, A...>(name, method);
  }
  template <class R, class... A>
  Describe& message(std::string_view name, R (T::*method)(A...) const) {
    return addMessage<R, A...>(name, method);
  }

  operator TypeInfo() const { return info_; }  // NOLINT: the builder reads as the table it makes

 private:
  template <class M>
  Describe& addField(std::string_view name, M T::*member, bool designer) {
    FieldInfo field;
    field.name = std::string(name);
    field.designer = designer;
    field.read = [member](Component& component, const Json& value, LoadContext& context) {
      FieldCodec<M>::read(value, static_cast<T&>(component).*member, context);
    };
    field.write = [member](const Component& component) {
      return FieldCodec<M>::write(static_cast<const T&>(component).*member);
    };
    field.copy = [member](const Component& source, Component& copy, const CloneMap& map) {
      M& target = static_cast<T&>(copy).*member;
      target = static_cast<const T&>(source).*member;
      FieldCodec<M>::remap(target, map);
    };
    info_.fields.push_back(std::move(field));
    return *this;
  }

  template <class R, class... A, class Method>
  Describe& addMessage(std::string_view name, Method method) {
    static_assert(std::is_base_of_v<Behaviour, T>, "message(): only behaviours receive named messages");
    static_assert(sizeof...(A) <= 1, "message(): a receiving method takes no argument or one");
    using P = typename detail::FirstOrVoid<A...>::type;
    static_assert(std::is_void_v<P> || detail::kSupportedParameter<P>,
                  "message(): the parameter must be int32_t, float, bool, Transform* or Ref<Transform>");
    MessageInfo info;
    info.name = std::string(name);
    info.parameter = detail::ParameterKind<P>::kind;
    info.routine = std::is_same_v<R, Routine>;
    std::string receiver = info_.name + "." + info.name;
    info.invoke = [method, receiver, messageName = info.name](Component& component, const MessageArg& arg,
                                                               std::string& problem) -> Dispatch {
      T& self = static_cast<T&>(component);
      if constexpr (std::is_void_v<P>) {
        // A method without a parameter is called without the argument.
        finish<R>(self, messageName, [&] { return (self.*method)(); });
      } else {
        P value{};
        if (!detail::convert<P>(arg, value)) {
          problem = detail::mismatch(receiver, detail::ParameterKind<P>::kind, arg);
          return Dispatch::BadArgument;
        }
        finish<R>(self, messageName, [&] { return (self.*method)(value); });
      }
      return Dispatch::Delivered;
    };
    auto id = internMessage(name);
    if (info_.messageIndex.size() <= id) info_.messageIndex.resize(id + 1, -1);
    info_.messageIndex[id] = static_cast<int>(info_.messages.size());
    info_.messages.push_back(std::move(info));
    return *this;
  }

  template <class R, class Call>
  static void finish(T& self, const std::string& name, Call&& call) {
    if constexpr (std::is_same_v<R, Routine>) {
      Routine routine = call();
      self.startRoutine(std::move(routine), name);
    } else {
      call();
    }
  }

  TypeInfo info_;
};

template <class T>
Describe<T> describe(std::string name) {
  return Describe<T>(std::move(name));
}

}  // namespace platform
