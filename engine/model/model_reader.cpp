// The only file that sees the glTF parser's types: it parses, then copies what it read into the
// engine's own types, checking every index and every range on the way.
#include "engine/model/model_reader.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/assets/asset_error.h"
#include "engine/assets/assets.h"
#include "engine/model/gltf_check.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

namespace engine {
namespace {

namespace tg = tinygltf;

// An error about one part of the file ("mesh 0 (\"Body\") primitive 1").
class Where {
 public:
  // Keeps a reference to the name, not a copy, so the string must outlive the Where. Convert
  // builds one from its own parameter and passes it down by reference, which keeps it within that
  // string's life.
  explicit Where(const std::string& file) : file_(file) {}
  // Each check below ends here, so code after a failed check never runs and may use the index or
  // range just tested.
  [[noreturn]] void Fail(const std::string& what) const { throw AssetError(file_ + ": " + what); }
  const std::string& file() const { return file_; }

 private:
  const std::string& file_;
};

// Gives "node 3" for an unnamed part and "mesh 0 (\"Body\")" for a named one. The index always
// stands in the text because names may be empty or repeated.
std::string Named(const char* kind, std::size_t index, const std::string& name) {
  std::string s = std::string(kind) + " " + std::to_string(index);
  if (!name.empty()) s += " (\"" + name + "\")";
  return s;
}

// --- Outside resources, through the parser's file callbacks -------------------------------

struct Resources {
  // Borrowed: ReadModelFile points this at its caller's reader before the parse starts, and Get
  // dereferences it without a check.
  const ModelResourceReader* reader = nullptr;
  // What each uri gave, with nullopt kept for one that was not found, so a miss is remembered as
  // well as a hit.
  std::map<std::string, std::optional<std::vector<std::uint8_t>>> read;

  // Asks the reader at most once per uri, however often the parser's callbacks ask: the existence
  // test and the read that follows share one result. The reference returned stays good while other
  // uris are added, because a std::map does not move its entries.
  const std::optional<std::vector<std::uint8_t>>& Get(const std::string& uri) {
    auto it = read.find(uri);
    if (it == read.end()) {
      std::optional<std::vector<std::uint8_t>> bytes;
      // An empty reader function is allowed and means that no outside resource can be found;
      // calling it would throw.
      if (*reader) bytes = (*reader)(uri);
      it = read.emplace(uri, std::move(bytes)).first;
    }
    return it->second;
  }
};

bool ResourceExists(const std::string& uri, void* user) {
  return static_cast<Resources*>(user)->Get(uri).has_value();
}

std::string ResourcePath(const std::string& uri, void*) {
  // The uri comes back unchanged, so ResourceExists and ReadResource look up the same key in the
  // map and the caller's reader sees the uri itself rather than a path made from it.
  return uri;
}

bool ReadResource(std::vector<unsigned char>* out, std::string* err, const std::string& uri,
                  void* user) {
  const auto& bytes = static_cast<Resources*>(user)->Get(uri);
  // A missing resource is reported through the parser's error text rather than thrown.
  // ReadModelFile puts that text into its AssetError if the parse fails.
  if (!bytes) {
    if (err) *err += "no file \"" + uri + "\"\n";
    return false;
  }
  out->assign(bytes->begin(), bytes->end());
  return true;
}

// Fills the write slot of the parser's callback set. Reading a model needs no writes, so it fails
// with a message and leaves the disk alone.
bool WriteNothing(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "the model reader writes no files\n";
  return false;
}

// Images stay encoded: the bytes are kept as they are.
bool KeepImageBytes(tg::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
  // With no bytes the image stays empty and the parse still goes on; ReadImage turns the empty
  // image into an error that names it.
  if (size > 0) image->image.assign(bytes, bytes + size);
  return true;
}

// The parser's messages, one line.
std::string OneLine(std::string text) {
  // The end is trimmed before the inner line breaks are replaced, so "a\nb\n" becomes "a;b" and
  // not "a;b;".
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  for (char& c : text)
    if (c == '\n') c = ';';
  return text;
}

// --- Accessors ------------------------------------------------------------------------------

struct View {
  // Points into a buffer of the tg::Model and owns nothing, so a View must not outlive the model
  // it came from.
  const std::uint8_t* data = nullptr;
  std::size_t count = 0;
  // Bytes from the start of one element to the start of the next. It is larger than the element
  // itself when a buffer view interleaves several attributes.
  std::size_t stride = 0;
  int component_type = 0;
  int components = 0;
  bool normalized = false;
};

// The size in bytes, or 0 for a type the reader does not know. ViewOf refuses 0, so Component can
// rely on a real size.
std::size_t ComponentSize(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

// The number of components in one element, or 0 for the shapes not listed, such as 2x2 and 3x3
// matrices, which ViewOf then refuses.
int Components(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
      return 4;
    case TINYGLTF_TYPE_MAT4:
      return 16;
    default:
      return 0;
  }
}

// The accessor `index` as `what` names it, with every byte it covers inside its buffer.
View ViewOf(const tg::Model& m, int index, const std::string& what, const Where& where) {
  // The sign is tested first, since a negative index cast to size_t would become a huge number.
  // The same pattern guards the other indices read from the file.
  if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
    where.Fail(what + " names accessor " + std::to_string(index) + ", but the file has " +
               std::to_string(m.accessors.size()) + "; re-export the model");
  const tg::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
  const std::string name = Named("accessor", static_cast<std::size_t>(index), a.name);
  if (a.sparse.isSparse)
    where.Fail(name + " (" + what +
               ") is sparse, which the reader does not read; export it "
               "without sparse accessors");
  View v;
  v.count = a.count;
  v.component_type = a.componentType;
  v.components = Components(a.type);
  v.normalized = a.normalized;
  const std::size_t component = ComponentSize(a.componentType);
  if (component == 0 || v.components == 0)
    where.Fail(name + " (" + what + ") has an unknown component or element type");
  const std::size_t element = component * static_cast<std::size_t>(v.components);
  // An accessor without a buffer view has a negative index here and is refused as well; nothing
  // fills in zeros for it.
  if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size())
    where.Fail(name + " (" + what + ") names buffer view " + std::to_string(a.bufferView) +
               ", but the file has " + std::to_string(m.bufferViews.size()));
  const tg::BufferView& bv = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  if (bv.buffer < 0 || static_cast<std::size_t>(bv.buffer) >= m.buffers.size())
    where.Fail("buffer view " + std::to_string(a.bufferView) + " names buffer " +
               std::to_string(bv.buffer) + ", but the file has " +
               std::to_string(m.buffers.size()));
  const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(bv.buffer)].data;
  // The length is compared with what is left after the offset, not added to it, so a huge offset
  // or length cannot wrap round. With 100 bytes, offset 90 and length 20, the test is 20 > 10 and
  // the file is refused.
  if (bv.byteOffset > data.size() || bv.byteLength > data.size() - bv.byteOffset)
    where.Fail("buffer view " + std::to_string(a.bufferView) + " runs past the end of buffer " +
               std::to_string(bv.buffer) + " (" + std::to_string(data.size()) +
               " bytes); the file is damaged or its buffer is missing");
  // A stride of 0 means the elements are packed one after another, so three floats per element
  // give a stride of 12.
  v.stride = bv.byteStride ? bv.byteStride : element;
  // A shorter stride would make neighbouring elements overlap.
  if (v.stride < element)
    where.Fail("buffer view " + std::to_string(a.bufferView) + "'s stride is shorter than " + name +
               "'s elements");
  // With a count of 0, count - 1 would wrap to a huge number, and there are no elements to place,
  // so the range test is left out.
  if (v.count > 0) {
    const std::size_t span = bv.byteLength;
    // Only the last element's own bytes must fit, not a whole stride after it: 3 elements of 12
    // bytes at stride 16 need 2 * 16 + 12 = 44 bytes, not 48. An element takes at least one byte,
    // so a count above the span is refused at once, which also bounds the product that follows.
    // The accessor's offset is tested before it is subtracted.
    if (a.byteOffset > span || v.count > span ||
        (v.count - 1) * v.stride + element > span - a.byteOffset)
      where.Fail(name + " (" + what + ") holds " + std::to_string(v.count) +
                 " elements, which run past the end of its buffer view (" + std::to_string(span) +
                 " bytes); re-export the model");
  }
  // Both offsets add up: the view's place in the buffer, then the accessor's place in the view.
  v.data = data.data() + bv.byteOffset + a.byteOffset;
  return v;
}

// Reads one component as a double, which holds each 32-bit float and 32-bit integer exactly, so
// the callers can narrow it without a second rounding. It checks nothing itself: the view must
// come from ViewOf, with `element` below its count and `c` below its components.
double Component(const View& v, std::size_t element, int c) {
  const std::uint8_t* p =
      v.data + element * v.stride + static_cast<std::size_t>(c) * ComponentSize(v.component_type);
  switch (v.component_type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float f;
      // Copied rather than read through a cast pointer, because nothing has checked that the
      // address is aligned for a float.
      std::memcpy(&f, p, 4);
      return f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      // Normalised bytes map 0..255 onto 0..1, so 255 gives exactly 1; otherwise the number is
      // taken as it is, as joint numbers and indices need.
      return v.normalized ? *p / 255.0 : *p;
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const auto b = static_cast<std::int8_t>(*p);
      return v.normalized ? std::max(b / 127.0, -1.0) : b;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      std::uint16_t s;
      std::memcpy(&s, p, 2);
      return v.normalized ? s / 65535.0 : s;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      std::int16_t s;
      std::memcpy(&s, p, 2);
      return v.normalized ? std::max(s / 32767.0, -1.0) : s;
    }
    // Only unsigned ints reach this case, since ViewOf has refused every type that ComponentSize
    // does not know.
    default: {
      std::uint32_t u;
      std::memcpy(&u, p, 4);
      return u;
    }
  }
}

// What an attribute may be: its element sizes and component types.
struct Form {
  // An initializer_list only points at its numbers. The callers write the Form inside the call to
  // Read, so the numbers last as long as the call; a Form kept for later would need storage of its
  // own.
  std::initializer_list<int> components;
  bool floats;           // float components
  bool normalized_ints;  // normalised unsigned bytes and shorts
  bool plain_ints;       // unsigned bytes, shorts (and ints where `uints`), not normalised
  bool uints = false;
};

// The one way from an accessor to its numbers: ViewOf proves the range, then the form decides
// whether this attribute may have such elements. A colour of unsigned bytes passes only when the
// accessor is marked normalised, while joints and indices pass only when it is not.
View Read(const tg::Model& m, int index, const std::string& what, const Form& form,
          const Where& where) {
  View v = ViewOf(m, index, what, where);
  bool size_ok = false;
  for (int c : form.components)
    size_ok = size_ok || c == v.components;
  const int t = v.component_type;
  const bool small_uint =
      t == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE || t == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
  const bool type_ok = (form.floats && t == TINYGLTF_COMPONENT_TYPE_FLOAT) ||
                       (form.normalized_ints && v.normalized && small_uint) ||
                       (form.plain_ints && !v.normalized &&
                        (small_uint || (form.uints && t == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)));
  if (!size_ok || !type_ok)
    where.Fail(what +
               " has a component type or element size the reader does not take; export "
               "it as 32-bit floats");
  return v;
}

// `element` only serves the message: the vertex or matrix cell at fault, or 0 where the value
// belongs to a node or material as a whole.
void CheckFinite(double value, const std::string& what, std::size_t element, const Where& where) {
  if (!std::isfinite(value))
    where.Fail(what + " " + std::to_string(element) +
               " is not a finite number (NaN or infinite); re-export the model");
}

// The file's x, y, z in the engine's space: z mirrored.
Vec3 Mirrored(double x, double y, double z) {
  // For example (1, 2, 3) becomes (1, 2, -3). Nodes, matrices and triangle corners are turned to
  // match, so changing this sign alone would tear them apart.
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(-z)};
}

std::vector<Vec3> ReadVec3s(const tg::Model& m, int index, const std::string& what,
                            const Where& where) {
  // Only three-float elements are taken. Positions and normals both come this way: a mirror keeps
  // lengths and angles, so a normal can be mirrored just like a point and needs no scaling.
  const View v = Read(m, index, what, {{3}, true, false, false}, where);
  std::vector<Vec3> out(v.count);
  for (std::size_t i = 0; i < v.count; ++i) {
    double c[3];
    for (int k = 0; k < 3; ++k) {
      c[k] = Component(v, i, k);
      CheckFinite(c[k], what, i, where);
    }
    out[i] = Mirrored(c[0], c[1], c[2]);
  }
  return out;
}

std::vector<Vec2> ReadUvs(const tg::Model& m, int index, const std::string& what,
                          const Where& where) {
  // Coordinates are checked for being finite but not clamped, so values outside 0 to 1, as tiled
  // textures use, come through. The mirror of z does not touch them.
  const View v = Read(m, index, what, {{2}, true, true, false}, where);
  std::vector<Vec2> out(v.count);
  for (std::size_t i = 0; i < v.count; ++i) {
    const double u = Component(v, i, 0), w = Component(v, i, 1);
    CheckFinite(u, what, i, where);
    CheckFinite(w, what, i, where);
    out[i] = {static_cast<float>(u), static_cast<float>(w)};
  }
  return out;
}

std::vector<Color> ReadColors(const tg::Model& m, int index, const std::string& what,
                              const Where& where) {
  const View v = Read(m, index, what, {{3, 4}, true, true, false}, where);
  std::vector<Color> out(v.count);
  for (std::size_t i = 0; i < v.count; ++i) {
    // Starts as opaque white, so a colour with three components keeps an alpha of 1.
    float c[4] = {1, 1, 1, 1};
    for (int k = 0; k < v.components; ++k) {
      const double x = Component(v, i, k);
      CheckFinite(x, what, i, where);
      // The finite check has to come first: std::clamp would hand a NaN straight through.
      c[k] = static_cast<float>(std::clamp(x, 0.0, 1.0));
    }
    out[i] = {c[0], c[1], c[2], c[3]};
  }
  return out;
}

std::vector<JointIndices> ReadJoints(const tg::Model& m, int index, const std::string& what,
                                     const Where& where) {
  // Only plain unsigned bytes and shorts are taken, so each value fits the 16 bits of a
  // JointIndices entry. Whether the skin has such a joint is not known yet, since a mesh does not
  // name its skin; CheckJoints tests it at the end.
  const View v = Read(m, index, what, {{4}, false, false, true}, where);
  std::vector<JointIndices> out(v.count);
  for (std::size_t i = 0; i < v.count; ++i)
    for (int k = 0; k < 4; ++k)
      out[i][static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(Component(v, i, k));
  return out;
}

std::vector<Vec4> ReadWeights(const tg::Model& m, int index, const std::string& what,
                              const Where& where) {
  const View v = Read(m, index, what, {{4}, true, true, false}, where);
  std::vector<Vec4> out(v.count);
  for (std::size_t i = 0; i < v.count; ++i) {
    double w[4], sum = 0;
    for (int k = 0; k < 4; ++k) {
      w[k] = Component(v, i, k);
      CheckFinite(w[k], what, i, where);
      // Negative weights are refused before the sum is used, since they could cancel the others
      // and leave a sum near 0 to divide by.
      if (w[k] < 0) where.Fail(what + " " + std::to_string(i) + " has a negative weight");
      sum += w[k];
    }
    // Scales the weights to add up to 1, which also evens out the rounding of byte weights: (2, 1,
    // 1, 0) becomes (0.5, 0.25, 0.25, 0). Four zeros are left alone, as there is nothing to divide
    // by.
    if (sum > 0)
      for (double& x : w)
        x /= sum;
    out[i] = {static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2]),
              static_cast<float>(w[3])};
  }
  return out;
}

std::vector<std::uint32_t> ReadIndices(const tg::Model& m, int index, const std::string& what,
                                       const Where& where) {
  // The one form that also takes 32-bit unsigned ints. ReadPrimitive checks the values against the
  // vertex count.
  const View v = Read(m, index, what, {{1}, false, false, true, true}, where);
  std::vector<std::uint32_t> out(v.count);
  for (std::size_t i = 0; i < v.count; ++i)
    out[i] = static_cast<std::uint32_t>(Component(v, i, 0));
  return out;
}

// A file's column-major matrix in the engine's space: S * M * S with S mirroring z.
Mat4 MirroredMatrix(const double* m, const std::string& what, const Where& where) {
  // Two mirrors cancel, since S * S is the identity, so the product of two converted matrices
  // equals the converted product. Node transforms and inverse binds can therefore be multiplied
  // without thinking of the mirror again.
  Mat4 out;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      const double x = m[col * 4 + row];
      CheckFinite(x, what, static_cast<std::size_t>(col * 4 + row), where);
      // The sign turns where exactly one of row and column is 2. The z of a translation, m[14] in
      // the file, is at row 2, column 3 and is negated; the cell at row 2, column 2 would be
      // negated twice and so stays.
      out.at(row, col) = static_cast<float>(((row == 2) != (col == 2)) ? -x : x);
    }
  return out;
}

// --- Nodes ----------------------------------------------------------------------------------

Quat QuatOfRotation(const float r[3][3]) {
  // r[row][col], a pure rotation.
  const float trace = r[0][0] + r[1][1] + r[2][2];
  // The components are x, y, z, w. Each branch works out one component from the diagonal, with s
  // four times its size, and divides by s for the rest. Choosing by the trace and then by the
  // largest diagonal cell keeps that component at least one half, so s is at least 2 and never
  // near 0.
  Quat q;
  if (trace > 0) {
    // The identity has trace 3, so s is 4 and the result is (0, 0, 0, 1).
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s, 0.25f * s};
  } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
    // A half turn about x has the diagonal 1, -1, -1 and trace -1, which would make s 0 in the
    // first branch. Here s is 4 and x comes out as 1.
    const float s = std::sqrt(1.0f + r[0][0] - r[1][1] - r[2][2]) * 2;
    q = {0.25f * s, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[2][1] - r[1][2]) / s};
  } else if (r[1][1] > r[2][2]) {
    const float s = std::sqrt(1.0f + r[1][1] - r[0][0] - r[2][2]) * 2;
    q = {(r[0][1] + r[1][0]) / s, 0.25f * s, (r[1][2] + r[2][1]) / s, (r[0][2] - r[2][0]) / s};
  } else {
    const float s = std::sqrt(1.0f + r[2][2] - r[0][0] - r[1][1]) * 2;
    q = {(r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, 0.25f * s, (r[1][0] - r[0][1]) / s};
  }
  // Takes out the rounding left from the divisions and the square root.
  return q.Normalized();
}

// Takes an affine matrix apart into translation, rotation and scale (a mirroring matrix gets a
// negative x scale).
void Decompose(const Mat4& m, ModelNode& node) {
  // The matrix acts on column vectors, so the last column is the translation, and the length of
  // each of the first three columns is the scale along that axis.
  node.translation = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
  float s[3];
  for (int c = 0; c < 3; ++c)
    s[c] = std::sqrt(m.at(0, c) * m.at(0, c) + m.at(1, c) * m.at(1, c) + m.at(2, c) * m.at(2, c));
  const float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(2, 1) * m.at(1, 2)) -
                    m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(2, 0) * m.at(1, 2)) +
                    m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(2, 0) * m.at(1, 1));
  // Lengths cannot show a mirror, but a negative determinant does, and a quaternion cannot hold
  // one. Giving it to x is enough for any axis: the diagonal 2, 3, -4 becomes scale (-2, 3, 4)
  // with the rotation diagonal -1, 1, -1, a half turn about y.
  if (det < 0) s[0] = -s[0];
  node.scale = {s[0], s[1], s[2]};
  // A flattened axis has no direction left, and dividing by its scale would give no number, so the
  // rotation keeps the value the node began with.
  if (s[0] == 0 || s[1] == 0 || s[2] == 0) return;
  float r[3][3];
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < 3; ++c)
      r[row][c] = m.at(row, c) / s[c];
  node.rotation = QuatOfRotation(r);
}

// Reads a node on its own; its parent and children stay unset until LinkNodes, which needs every
// node to be there.
ModelNode ReadNode(const tg::Model& m, std::size_t index, const Where& where) {
  const tg::Node& n = m.nodes[index];
  const std::string name = Named("node", index, n.name);
  ModelNode node;
  node.name = n.name;
  if (n.mesh >= 0 && static_cast<std::size_t>(n.mesh) >= m.meshes.size())
    where.Fail(name + " shows mesh " + std::to_string(n.mesh) + ", but the file has " +
               std::to_string(m.meshes.size()) + "; re-export the model");
  if (n.skin >= 0 && static_cast<std::size_t>(n.skin) >= m.skins.size())
    where.Fail(name + " names skin " + std::to_string(n.skin) + ", but the file has " +
               std::to_string(m.skins.size()) + "; re-export the model");
  // CheckJoints relies on this: it looks up the mesh of each node that has a skin without testing
  // the mesh index again.
  if (n.skin >= 0 && n.mesh < 0) where.Fail(name + " has a skin but no mesh");
  node.mesh = n.mesh < 0 ? -1 : n.mesh;
  node.skin = n.skin < 0 ? -1 : n.skin;
  // A full matrix takes the place of the separate parts, which are then not looked at. A part that
  // the file leaves out keeps the default in ModelNode.
  if (n.matrix.size() == 16) {
    Decompose(MirroredMatrix(n.matrix.data(), name + "'s matrix", where), node);
  } else {
    if (n.translation.size() == 3) {
      for (int k = 0; k < 3; ++k)
        CheckFinite(n.translation[k], name + "'s translation", 0, where);
      node.translation = Mirrored(n.translation[0], n.translation[1], n.translation[2]);
    }
    if (n.rotation.size() == 4) {
      for (int k = 0; k < 4; ++k)
        CheckFinite(n.rotation[k], name + "'s rotation", 0, where);
      // Mirroring z turns the sense of a rotation about x or y but not of one about z, so x and y
      // change sign while z and w stay. A quarter turn about y, (0, 0.707, 0, 0.707), becomes (0,
      // -0.707, 0, 0.707). This agrees with what MirroredMatrix does to a rotation matrix.
      const Quat q{static_cast<float>(-n.rotation[0]), static_cast<float>(-n.rotation[1]),
                   static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])};
      // Only a length below about 1e-6 is refused, since it gives no direction to normalise; the
      // limit is on the squared length. Any other length is brought to 1 on the next line.
      if (q.Dot(q) < 1e-12f) where.Fail(name + "'s rotation is not a unit quaternion");
      node.rotation = q.Normalized();
    }
    if (n.scale.size() == 3) {
      for (int k = 0; k < 3; ++k)
        CheckFinite(n.scale[k], name + "'s scale", 0, where);
      // Scale is not mirrored: in S * M * S the z scale changes sign twice and ends as it was.
      node.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                    static_cast<float>(n.scale[2])};
    }
  }
  return node;
}

// Parents from the children lists; every node has at most one parent and no node is its own
// ancestor.
void LinkNodes(const tg::Model& m, ModelFile& out, const Where& where) {
  // Needs `out.nodes` to hold all the file's nodes already, because a child may come later in the
  // file than its parent.
  for (std::size_t i = 0; i < m.nodes.size(); ++i) {
    for (int child : m.nodes[i].children) {
      if (child < 0 || static_cast<std::size_t>(child) >= out.nodes.size())
        where.Fail(Named("node", i, m.nodes[i].name) + " has child " + std::to_string(child) +
                   ", but the file has " + std::to_string(out.nodes.size()) + " nodes");
      ModelNode& c = out.nodes[static_cast<std::size_t>(child)];
      // A parent already set means that another node, or this same one a second time, has listed
      // the child before.
      if (c.parent >= 0 || static_cast<std::size_t>(child) == i)
        where.Fail(Named("node", static_cast<std::size_t>(child), c.name) +
                   " has more than one parent, or is its own; the node tree must be a tree");
      c.parent = static_cast<int>(i);
      out.nodes[i].children.push_back(child);
    }
  }
  // With one parent each, a cycle is a walk up that never reaches a root.
  for (std::size_t i = 0; i < out.nodes.size(); ++i) {
    // Two nodes that list each other as children pass the loop above, since each has one parent. A
    // walk up from a node of a proper tree visits at most nodes.size() nodes before it reaches -1,
    // so taking more steps than that proves a loop.
    int at = static_cast<int>(i);
    for (std::size_t steps = 0; at >= 0; ++steps) {
      if (steps > out.nodes.size())
        where.Fail(Named("node", i, out.nodes[i].name) +
                   " is its own ancestor; the node tree must be a tree");
      at = out.nodes[static_cast<std::size_t>(at)].parent;
    }
  }
}

void ReadRoots(const tg::Model& m, ModelFile& out, const Where& where) {
  // The file's default scene comes first, then scene 0 if the file names none; -1 means that it
  // has no scenes at all.
  const int scene = m.defaultScene >= 0 ? m.defaultScene : (m.scenes.empty() ? -1 : 0);
  if (scene >= 0 && static_cast<std::size_t>(scene) >= m.scenes.size())
    where.Fail("the default scene is " + std::to_string(scene) + ", but the file has " +
               std::to_string(m.scenes.size()));
  // Without a scene, every node that has no parent counts as a root. This and the check below read
  // `parent`, so LinkNodes must have run.
  if (scene < 0) {
    for (std::size_t i = 0; i < out.nodes.size(); ++i)
      if (out.nodes[i].parent < 0) out.roots.push_back(static_cast<int>(i));
    return;
  }
  for (int n : m.scenes[static_cast<std::size_t>(scene)].nodes) {
    if (n < 0 || static_cast<std::size_t>(n) >= out.nodes.size())
      where.Fail("scene " + std::to_string(scene) + " shows node " + std::to_string(n) +
                 ", but the file has " + std::to_string(out.nodes.size()));
    // A node with a parent could be reached twice, as a root and again through its parent.
    if (out.nodes[static_cast<std::size_t>(n)].parent >= 0)
      where.Fail("scene " + std::to_string(scene) + " shows node " + std::to_string(n) +
                 ", which is not a root");
    out.roots.push_back(n);
  }
}

// --- Meshes, materials, images, skins -------------------------------------------------------

ModelPrimitive ReadPrimitive(const tg::Model& m, const tg::Primitive& p, const std::string& name,
                             const Where& where) {
  if (p.mode != TINYGLTF_MODE_TRIANGLES)
    where.Fail(name + " draws mode " + std::to_string(p.mode) +
               ", not triangles; export it as triangles");
  // Refused rather than dropped, so that a model does not quietly lose its shapes.
  if (!p.targets.empty()) where.Fail(name + " has morph targets, which the reader does not read");
  auto attribute = [&](const char* key) {
    // An absent attribute gives -2, not -1, so that one present with the index -1 still goes to
    // ViewOf and is reported as a bad accessor.
    auto it = p.attributes.find(key);
    return it == p.attributes.end() ? -2 : it->second;
  };
  ModelPrimitive out;
  const int position = attribute("POSITION");
  if (position == -2) where.Fail(name + " has no POSITION attribute");
  out.positions = ReadVec3s(m, position, name + " POSITION", where);
  // The vertex count of the primitive: each other attribute must have as many values, and each
  // index must be below it.
  const std::size_t n = out.positions.size();
  auto same_count = [&](std::size_t count, const char* key) {
    if (count != n)
      where.Fail(name + " has " + std::to_string(count) + " " + key + " values for " +
                 std::to_string(n) + " positions");
  };
  // An attribute the file lacks leaves its vector empty, which users of ModelPrimitive must
  // expect.
  if (int a = attribute("NORMAL"); a != -2) {
    out.normals = ReadVec3s(m, a, name + " NORMAL", where);
    same_count(out.normals.size(), "NORMAL");
  }
  if (int a = attribute("COLOR_0"); a != -2) {
    out.colors = ReadColors(m, a, name + " COLOR_0", where);
    same_count(out.colors.size(), "COLOR_0");
  }
  if (int a = attribute("TEXCOORD_0"); a != -2) {
    out.uv0 = ReadUvs(m, a, name + " TEXCOORD_0", where);
    same_count(out.uv0.size(), "TEXCOORD_0");
  }
  const int joints = attribute("JOINTS_0"), weights = attribute("WEIGHTS_0");
  // Joints mean nothing without weights, and the reverse, so the test below may look at the joints
  // alone.
  if ((joints == -2) != (weights == -2))
    where.Fail(name + " has JOINTS_0 without WEIGHTS_0 or the other way round");
  if (joints != -2) {
    out.joints = ReadJoints(m, joints, name + " JOINTS_0", where);
    out.weights = ReadWeights(m, weights, name + " WEIGHTS_0", where);
    same_count(out.joints.size(), "JOINTS_0");
    same_count(out.weights.size(), "WEIGHTS_0");
  }
  if (p.indices >= 0) {
    out.indices = ReadIndices(m, p.indices, name + " indices", where);
    // Checked once here, so that whoever draws or walks the triangles can use the indices
    // directly.
    for (std::size_t i = 0; i < out.indices.size(); ++i)
      if (out.indices[i] >= n)
        where.Fail(name + " index " + std::to_string(i) + " is " + std::to_string(out.indices[i]) +
                   ", past its " + std::to_string(n) + " vertices; re-export the model");
  } else {
    // Without indices the vertices are taken in order, three to a triangle: 6 positions give 0 1 2
    // and 3 4 5. Numbering them here lets the steps below treat both kinds alike.
    out.indices.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      out.indices[i] = static_cast<std::uint32_t>(i);
  }
  // Tested after both branches, so it also catches a primitive without indices whose vertex count
  // is not a multiple of three.
  if (out.indices.size() % 3 != 0)
    where.Fail(name + " has " + std::to_string(out.indices.size()) +
               " indices, not a whole number of triangles");
  // Mirrored, a triangle wound counter-clockwise about its outward side would turn inward: its
  // last two corners change places to keep it facing out.
  for (std::size_t i = 0; i + 2 < out.indices.size(); i += 3)
    std::swap(out.indices[i + 1], out.indices[i + 2]);
  if (p.material >= 0 && static_cast<std::size_t>(p.material) >= m.materials.size())
    where.Fail(name + " names material " + std::to_string(p.material) + ", but the file has " +
               std::to_string(m.materials.size()));
  out.material = p.material < 0 ? -1 : p.material;
  return out;
}

ModelTextureRef ReadTexture(const tg::Model& m, int texture, int uv_set, const std::string& what,
                            const Where& where) {
  // Follows the file's texture to the image it shows and keeps only the image's index, so the
  // texture entry itself does not appear in a ModelFile.
  ModelTextureRef ref;
  // A negative index means that the material has no such texture; the default ref, with image -1,
  // says so.
  if (texture < 0) return ref;
  if (static_cast<std::size_t>(texture) >= m.textures.size())
    where.Fail(what + " names texture " + std::to_string(texture) + ", but the file has " +
               std::to_string(m.textures.size()));
  const int source = m.textures[static_cast<std::size_t>(texture)].source;
  // A texture that names no image has a negative source and is an error, unlike a material that
  // has no texture.
  if (source < 0 || static_cast<std::size_t>(source) >= m.images.size())
    where.Fail("texture " + std::to_string(texture) + " shows image " + std::to_string(source) +
               ", but the file has " + std::to_string(m.images.size()));
  ref.image = source;
  ref.uv_set = uv_set < 0 ? 0 : uv_set;
  return ref;
}

ModelMaterial ReadMaterial(const tg::Model& m, std::size_t index, const Where& where) {
  const tg::Material& mat = m.materials[index];
  const std::string name = Named("material", index, mat.name);
  ModelMaterial out;
  out.name = mat.name;
  const auto& pbr = mat.pbrMetallicRoughness;
  // A factor list of any other length leaves the default of ModelMaterial in place.
  if (pbr.baseColorFactor.size() == 4) {
    float c[4];
    for (std::size_t k = 0; k < 4; ++k) {
      CheckFinite(pbr.baseColorFactor[k], name + "'s base colour", 0, where);
      // Clamped to 0 to 1 after the finite check, as vertex colours are.
      c[k] = static_cast<float>(std::clamp(pbr.baseColorFactor[k], 0.0, 1.0));
    }
    out.base_color = {c[0], c[1], c[2], c[3]};
  }
  out.base_color_texture = ReadTexture(m, pbr.baseColorTexture.index, pbr.baseColorTexture.texCoord,
                                       name + "'s base colour", where);
  if (mat.emissiveFactor.size() == 3) {
    float e[3];
    for (std::size_t k = 0; k < 3; ++k) {
      CheckFinite(mat.emissiveFactor[k], name + "'s emissive light", 0, where);
      e[k] = static_cast<float>(std::clamp(mat.emissiveFactor[k], 0.0, 1.0));
    }
    out.emissive = {e[0], e[1], e[2]};
  }
  out.emissive_texture = ReadTexture(m, mat.emissiveTexture.index, mat.emissiveTexture.texCoord,
                                     name + "'s emissive light", where);
  out.double_sided = mat.doubleSided;
  return out;
}

ModelImage ReadImage(const tg::Model& m, std::size_t index, const Where& where) {
  const tg::Image& image = m.images[index];
  // Images arrive here still encoded, so empty means that the bytes never came. The message tells
  // an outside image, which has a uri to look for, from an embedded one without data.
  if (image.image.empty())
    where.Fail(Named("image", index, image.name) +
               (image.uri.empty() ? std::string(" holds no data")
                                  : " (\"" + image.uri + "\") is missing") +
               "; put the image beside the model or embed it");
  return {image.name, image.mimeType, {image.image.begin(), image.image.end()}};
}

ModelSkin ReadSkin(const tg::Model& m, std::size_t index, const Where& where) {
  const tg::Skin& s = m.skins[index];
  const std::string name = Named("skin", index, s.name);
  ModelSkin out;
  out.name = s.name;
  if (s.joints.empty()) where.Fail(name + " has no joints");
  for (int j : s.joints) {
    if (j < 0 || static_cast<std::size_t>(j) >= m.nodes.size())
      where.Fail(name + " names joint node " + std::to_string(j) + ", but the file has " +
                 std::to_string(m.nodes.size()) + " nodes");
    // The file's order is kept because a vertex names its joints by their place in this list, and
    // inverse_binds runs parallel to it.
    out.joints.push_back(j);
  }
  if (s.skeleton >= 0 && static_cast<std::size_t>(s.skeleton) >= m.nodes.size())
    where.Fail(name + " names skeleton node " + std::to_string(s.skeleton) + ", but the file has " +
               std::to_string(m.nodes.size()) + " nodes");
  out.skeleton = s.skeleton < 0 ? -1 : s.skeleton;
  // A skin without matrices keeps the identity for each joint, so the two lists have equal length
  // either way.
  out.inverse_binds.assign(out.joints.size(), Mat4::Identity());
  if (s.inverseBindMatrices >= 0) {
    const std::string what = name + " inverse bind matrices";
    const View v = Read(m, s.inverseBindMatrices, what, {{16}, true, false, false}, where);
    // Too few matrices is an error; extra ones are allowed and not read.
    if (v.count < out.joints.size())
      where.Fail(what + ": " + std::to_string(v.count) + " for " +
                 std::to_string(out.joints.size()) + " joints");
    for (std::size_t i = 0; i < out.joints.size(); ++i) {
      double cells[16];
      for (int k = 0; k < 16; ++k)
        cells[k] = Component(v, i, k);
      // Mirrored as the nodes are, so that a joint's transform times its inverse bind works in the
      // engine's space. The finite check happens in there too.
      out.inverse_binds[i] = MirroredMatrix(cells, what, where);
    }
  }
  return out;
}

// Every vertex of a skinned node's mesh names joints its skin has.
void CheckJoints(ModelFile& out, const Where& where) {
  // Goes by node and not by mesh, because only a node pairs a mesh with a skin. Two nodes may show
  // one mesh with different skins, and each pair is tested.
  for (std::size_t n = 0; n < out.nodes.size(); ++n) {
    const ModelNode& node = out.nodes[n];
    if (node.skin < 0) continue;
    const std::size_t joints = out.skins[static_cast<std::size_t>(node.skin)].joints.size();
    const ModelMesh& mesh = out.meshes[static_cast<std::size_t>(node.mesh)];
    for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
      const auto& j = mesh.primitives[p].joints;
      // Each of the four joint numbers must be in range, even one whose weight is 0, so that
      // skinning code can look them all up without a test.
      for (std::size_t v = 0; v < j.size(); ++v)
        for (std::uint16_t k : j[v])
          if (k >= joints)
            where.Fail(Named("mesh", static_cast<std::size_t>(node.mesh), mesh.name) +
                       " primitive " + std::to_string(p) + " vertex " + std::to_string(v) +
                       " names joint " + std::to_string(k) + ", but " +
                       Named("skin", static_cast<std::size_t>(node.skin),
                             out.skins[static_cast<std::size_t>(node.skin)].name) +
                       " has " + std::to_string(joints) + "; re-export the model");
    }
  }
}

// Copies the lists in file order without leaving an entry out, so an index from the file is also
// the index in the ModelFile. That is why the readers can check an index against the parser's list
// and store it as it is.
ModelFile Convert(const tg::Model& m, const std::string& file) {
  const Where where(file);
  ModelFile out;
  out.file = file;
  for (std::size_t i = 0; i < m.images.size(); ++i)
    out.images.push_back(ReadImage(m, i, where));
  for (std::size_t i = 0; i < m.materials.size(); ++i)
    out.materials.push_back(ReadMaterial(m, i, where));
  for (std::size_t i = 0; i < m.meshes.size(); ++i) {
    ModelMesh mesh;
    mesh.name = m.meshes[i].name;
    for (std::size_t p = 0; p < m.meshes[i].primitives.size(); ++p)
      mesh.primitives.push_back(
          ReadPrimitive(m, m.meshes[i].primitives[p],
                        Named("mesh", i, mesh.name) + " primitive " + std::to_string(p), where));
    out.meshes.push_back(std::move(mesh));
  }
  for (std::size_t i = 0; i < m.nodes.size(); ++i)
    out.nodes.push_back(ReadNode(m, i, where));
  // The order matters from here on: LinkNodes needs all the nodes, ReadRoots needs the parents
  // that it sets, and CheckJoints needs nodes, meshes and skins together.
  LinkNodes(m, out, where);
  ReadRoots(m, out, where);
  for (std::size_t i = 0; i < m.skins.size(); ++i)
    out.skins.push_back(ReadSkin(m, i, where));
  CheckJoints(out, where);
  return out;
}

}  // namespace

ModelFile ReadModelFile(std::span<const std::uint8_t> bytes, const std::string& file,
                        const ModelResourceReader& resources) {
  // Runs on the raw bytes before the parser sees any of them, so it must stay the first step.
  CheckGltfBeforeParsing(bytes, file);
  // The parser takes the length as an unsigned int. A larger size would be cut short by the cast
  // below, and 4294967295 bytes is the most that fits.
  if (bytes.size() > 0xffffffffu) throw AssetError(file + ": larger than 4 GiB");
  // The parser gets a plain pointer to this through the callbacks, so it must live until the load
  // has finished.
  Resources outside;
  outside.reader = &resources;
  tg::TinyGLTF parser;
  parser.SetFsCallbacks({&ResourceExists, &ResourcePath, &ReadResource, &WriteNothing, &outside});
  parser.SetImageLoader(&KeepImageBytes, nullptr);
  tg::Model model;
  std::string err, warn;
  bool ok = false;
  try {
    const auto length = static_cast<unsigned int>(bytes.size());
    // Chooses the loader by the bytes and not by the file's name, so a wrong extension does no
    // harm.
    ok = IsBinaryGltf(bytes)
             ? parser.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), length, "")
             : parser.LoadASCIIFromString(&model, &err, &warn,
                                          reinterpret_cast<const char*>(bytes.data()), length, "");
  } catch (const AssetError&) {
    // An AssetError thrown by the resource reader comes up through the parser and already names
    // the file and the cause, so it goes on unchanged instead of being wrapped by the handler
    // below.
    throw;
  } catch (const std::exception& e) {
    throw AssetError(file + ": cannot be read as glTF: " + e.what());
  }
  // The parser reports most trouble by its return value and error text, not by throwing. This
  // gives both ways the same form of message.
  if (!ok)
    throw AssetError(file + ": cannot be read as glTF: " +
                     (err.empty() ? std::string("the parser gave no reason") : OneLine(err)) +
                     "; re-export the model as glTF 2.0");
  try {
    // Turns the parser's model into the engine's. Its own failures are AssetErrors already; other
    // standard exceptions, such as running out of memory, become one below.
    return Convert(model, file);
  } catch (const AssetError&) {
    throw;
  } catch (const std::exception& e) {
    throw AssetError(file + ": cannot be read: " + e.what());
  }
}

// `path` is where the bytes are; `file` is only the name that errors and the ModelFile carry.
ModelFile ReadModelFileAt(const std::filesystem::path& path, const std::string& file) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AssetError(file + ": cannot open " + path.string());
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  const std::filesystem::path folder = path.parent_path();
  // Finds outside buffers and images relative to the model's own folder. It captures locals by
  // reference, which holds because it is only used during the ReadModelFile call below.
  const ModelResourceReader beside =
      [&](const std::string& uri) -> std::optional<std::vector<std::uint8_t>> {
    try {
      // Tested before the uri is joined to the folder, since joining an absolute path would
      // replace the folder altogether. The error is thrown again with the model's name and the uri
      // added, and ReadModelFile passes it on as it is.
      Assets::CheckPath(uri);
    } catch (const AssetError& e) {
      throw AssetError(file + ": the resource uri \"" + uri + "\" must be a relative path (" +
                       e.what() + ")");
    }
    std::ifstream r(folder / uri, std::ios::binary);
    // Not found is an answer and not an exception: Resources remembers it and the parser is told
    // that the file does not exist. An empty file is different and gives an empty vector.
    if (!r) return std::nullopt;
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(r),
                                     std::istreambuf_iterator<char>()};
  };
  return ReadModelFile(bytes, file, beside);
}

}  // namespace engine
