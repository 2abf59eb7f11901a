// How field values are written in content files:
//   bool, int, float, text  plain JSON values (enumerations as their number)
//   Vec2 / Vec3 / Vec4       [x, y] / [x, y, z] / [x, y, z, w]
//   Color                    [r, g, b] or [r, g, b, a], each 0 to 1
//   Quat                     Euler angles in degrees, [x, y, z]
//   Node* / a component T*   the node's path from the file's top, or null
//   NodeRef / ComponentRef<T> the same (engine/scene/ref_codecs.h)
//   shared asset             its asset path, or null
//   std::vector<X>           a JSON list of X
// Other types declare their own FieldCodec beside the type (see field_codec.h).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/json.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/scene/component_class.h"
#include "engine/scene/content_error.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/field_reader.h"

namespace engine {

namespace detail {
inline const char* JsonKind(const Json& j) {
  return j.type_name();
}
// Accepts whole numbers as well as fractions, so 3 in a file gives 3.0f; text such as "3" is
// refused, not parsed.
inline float JsonFloat(const Json& j) {
  if (!j.is_number()) throw FieldValueError(std::string("expected a number, found ") + JsonKind(j));
  return j.get<float>();
}
// Reads a list of `min` to N numbers. With N = 4 and min = 3, lists of three or four pass, while
// two numbers throw "expected a list of 4 numbers, found a list of 2". By default the length must
// be exactly N.
template <std::size_t N>
std::array<float, N> JsonFloats(const Json& j, std::size_t min = N) {
  if (!j.is_array() || j.size() < min || j.size() > N)
    throw FieldValueError(
        "expected a list of " + std::to_string(N) + " numbers, found " +
        (j.is_array() ? "a list of " + std::to_string(j.size()) : std::string(JsonKind(j))));
  // The braces zero the array, so places beyond a short list hold 0; a caller that passes a
  // smaller `min` must supply any other default itself.
  std::array<float, N> out{};
  for (std::size_t i = 0; i < j.size(); ++i)
    out[i] = JsonFloat(j[i]);
  return out;
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& v, FieldReader&) {
    if (!j.is_boolean())
      throw FieldValueError(std::string("expected true or false, found ") + j.type_name());
    v = j.get<bool>();
  }
};

// A number written with a decimal point, even 3.0, counts as floating point in the JSON library
// and is refused; 3 is accepted.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& j, T& v, FieldReader&) {
    if (!j.is_number_integer())
      throw FieldValueError(std::string("expected a whole number, found ") + j.type_name());
    v = j.get<T>();
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(const Json& j, T& v, FieldReader&) {
    if (!j.is_number_integer())
      throw FieldValueError(std::string("expected the number of an enumeration value, found ") +
                            j.type_name());
    v = static_cast<T>(j.get<std::int32_t>());
  }
};

// A double field is also read through float, so it holds float precision.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const Json& j, T& v, FieldReader&) { v = static_cast<T>(detail::JsonFloat(j)); }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& v, FieldReader&) {
    if (!j.is_string()) throw FieldValueError(std::string("expected text, found ") + j.type_name());
    v = j.get<std::string>();
  }
};

template <>
struct FieldCodec<Vec2> {
  static void Read(const Json& j, Vec2& v, FieldReader&) {
    auto a = detail::JsonFloats<2>(j);
    v = {a[0], a[1]};
  }
};
template <>
struct FieldCodec<Vec3> {
  static void Read(const Json& j, Vec3& v, FieldReader&) {
    auto a = detail::JsonFloats<3>(j);
    v = {a[0], a[1], a[2]};
  }
};
template <>
struct FieldCodec<Vec4> {
  static void Read(const Json& j, Vec4& v, FieldReader&) {
    auto a = detail::JsonFloats<4>(j);
    v = {a[0], a[1], a[2], a[3]};
  }
};
template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& v, FieldReader&) {
    auto a = detail::JsonFloats<4>(j, 3);
    // The list's length decides the alpha, because a[3] is 0 both when it was left out and when it
    // was written as 0: [1, 0, 0] becomes opaque red, [1, 0, 0, 0] stays fully transparent.
    v = {a[0], a[1], a[2], j.size() == 4 ? a[3] : 1.0f};
  }
};
template <>
struct FieldCodec<Quat> {
  static void Read(const Json& j, Quat& v, FieldReader&) {
    auto a = detail::JsonFloats<3>(j);
    v = Quat::FromEuler({a[0], a[1], a[2]});
  }
};

class Node;
template <>
struct FieldCodec<Node*> {
  static void Read(const Json& j, Node*& v, FieldReader& r) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string())
      throw FieldValueError(std::string("expected a node path, found ") + j.type_name());
    // The field gets a plain pointer and owns nothing. A path that finds no node throws, so null
    // here comes from a JSON null and never from a misspelt path.
    v = &r.ResolveNode(j.get<std::string>());
  }
};

class Component;
// T must be a complete type where this is instantiated, since both the base-class test and
// dynamic_cast need its definition.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Read(const Json& j, T*& v, FieldReader& r) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string())
      throw FieldValueError(std::string("expected a node path, found ") + j.type_name());
    // The predicate makes the search stop at the node's first component that is a T or derives
    // from it. The cast below therefore succeeds; it is repeated because the search returns a
    // plain Component&.
    Component& c = r.ResolveComponent(
        j.get<std::string>(), [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
        detail::DemangledName(typeid(T)));
    v = dynamic_cast<T*>(&c);
  }
};

// A shared asset: the type must offer `static std::shared_ptr<A> FromAsset(Assets&, const
// std::string&)`.
template <class A>
struct FieldCodec<std::shared_ptr<const A>> {
  static void Read(const Json& j, std::shared_ptr<const A>& v, FieldReader& r) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_string())
      throw FieldValueError(std::string("expected an asset path, found ") + j.type_name());
    // LoadAsset turns an AssetError into a FieldValueError, so a failed load inside a list also
    // gets its item number.
    v = r.LoadAsset<A>(j.get<std::string>());
  }
};

template <class X>
struct FieldCodec<std::vector<X>> {
  static void Read(const Json& j, std::vector<X>& v, FieldReader& r) {
    if (!j.is_array())
      throw FieldValueError(std::string("expected a list, found ") + j.type_name());
    // Items are read into a separate list that replaces the field at the end, so a bad item leaves
    // the field's earlier contents untouched.
    std::vector<X> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        // std::vector<bool> packs its items and out[i] yields a proxy, which cannot bind to the
        // bool& that Read takes.
        if constexpr (std::is_same_v<X, bool>) {
          bool b = false;
          FieldCodec<bool>::Read(j[i], b, r);
          out[i] = b;
        } else {
          FieldCodec<X>::Read(j[i], out[i], r);
        }
      } catch (const FieldValueError& e) {
        // Each level of nesting adds its own prefix: a bad value at [2][1] in a list of lists
        // reads "item 2: item 1: expected ...".
        throw FieldValueError("item " + std::to_string(i) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
};

// The field's declared type alone picks the codec. A type's own FieldCodec must be declared before
// this is first instantiated for that type.
template <class M>
void detail::ReadField(const Json& j, M& field, FieldReader& reader) {
  FieldCodec<M>::Read(j, field, reader);
}

}  // namespace engine

#include "engine/scene/ref_codecs.h"
