// The game-data definition: refused text leaves the loaded definition whole; what loads, loads
// again the same.
#include <fstream>
#include <sstream>

#include "data/data_def_content.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so the packaged file is read once per process and not for each input.
  static const std::string packaged = [] {
    std::ifstream in(IRONSINK_SOURCE_ASSETS "/data_def_rel.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  const std::string text(fuzz::Text(data, size));
  DataDefContent content;
  // Loaded first so that a refused input has something it could damage.
  content.Load(packaged);
  const std::string before = fuzz::FingerprintOf(content.data);
  try {
    content.Load(text);
  } catch (const DataFormatError&) {
    fuzz::Check(fuzz::FingerprintOf(content.data) == before,
                "a refused definition changed the loaded one");
    return 0;
  }
  // A fresh object has never held the packaged definition, so anything of it left over in
  // `content` after the second load shows up as a difference.
  DataDefContent again;
  again.Load(text);
  fuzz::Check(fuzz::FingerprintOf(again.data) == fuzz::FingerprintOf(content.data),
              "a definition loaded twice differs");
  return 0;
}
