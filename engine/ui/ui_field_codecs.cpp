/*
 * Reads a sprite field from content: null clears it, and text becomes a new Sprite made from that
 * path.
 */
#include "engine/ui/ui_field_codecs.h"

#include <string>

#include "engine/scene/field_codecs.h"

namespace engine {

void FieldCodec<std::shared_ptr<const Sprite>>::Read(const Json& j,
                                                     std::shared_ptr<const Sprite>& v,
                                                     FieldReader& r) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string())
    throw FieldValueError(std::string("expected an image asset path, found ") + j.type_name());
  std::string path = j.get<std::string>();
  // Without assets on the reader, the path is taken unchecked.
  if (r.assets()) {
    try {
      Assets::CheckPath(path);
    } catch (const AssetError& e) {
      // Passed on as FieldValueError, the type this codec throws for its other bad values too.
      throw FieldValueError(e.what());
    }
    if (!r.assets()->Locate(path)) throw FieldValueError("no image asset \"" + path + "\"");
  }
  v = std::make_shared<const Sprite>(Sprite{path});
}

}  // namespace engine
