// Ogg Vorbis files: the only refusal is AssetError naming the file; what opens, decodes whole
// to as many frames as its headers claim or is refused, every sample finite; and a stream read
// in pieces, with a seek back to its start, gives the same samples as the whole decode.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/audio/vorbis_reader.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const char* name = "sounds/fuzz.ogg";
  engine::PcmSound whole;
  try {
    engine::VorbisInfo info = engine::ReadVorbisInfo(bytes, name);
    whole = engine::ReadVorbis(bytes, name);
    fuzz::Check(whole.frames == info.frames, "the whole decode and the headers disagree");
  } catch (const engine::AssetError& e) {
    fuzz::Check(std::string(e.what()).rfind(name, 0) == 0, "the refusal does not name the file");
    return 0;
  }
  fuzz::Check(whole.channels >= 1 && whole.channels <= 2 && whole.sample_rate > 0,
              "channels or sample rate out of range");
  fuzz::Check(whole.samples.size() == whole.frames * static_cast<std::size_t>(whole.channels),
              "samples and frames disagree");
  for (float s : whole.samples)
    fuzz::Check(std::isfinite(s), "a sample that is not finite");
  engine::VorbisStream stream(std::make_shared<const std::vector<std::uint8_t>>(data, data + size),
                              name);
  std::vector<float> piece(1000 * static_cast<std::size_t>(whole.channels));
  for (int pass = 0; pass < 2; ++pass) {
    stream.Seek(0);
    std::size_t at = 0;
    while (std::size_t got = stream.Read(piece.data(), 1000)) {
      for (std::size_t i = 0; i < got * static_cast<std::size_t>(whole.channels); ++i)
        fuzz::Check(piece[i] == whole.samples[at * static_cast<std::size_t>(whole.channels) + i],
                    "a streamed sample differs from the whole decode");
      at += got;
    }
    fuzz::Check(at == whole.frames, "the stream ends elsewhere than the whole decode");
  }
  return 0;
}
