// The base of the asset loaders. A loader carries an asset path, a state, the text asset it read
// last and a ready callback, and reads a packaged asset with a stepwise routine that polls an
// asynchronous asset request once a frame.
//
// BeginRead starts the read of `asset_path`: a path beginning "http://" or "https://" is
// downloaded (see ResourceCacheText); any other "scheme://" address is refused at once with an
// error line and the state ERROR, without any request; anything else is a packaged asset.
// Each completed read replaces the asset, sets READY and then calls `callback_ready`. A
// subclass reads its own content from the text in AcceptText; text it cannot read leaves the
// loader in ERROR with a line naming the fault, and everything it held before stays whole.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/text_asset.h"
#include "engine/loop/routine.h"
#include "engine/scene/component.h"
#include "map/block_data_list.h"

class ResourceCache : public engine::Component {
 public:
  enum class STATE : std::int32_t {
    NONE = 0,     // nothing started
    READING = 1,  // a read was started
    READY = 2,    // an asset has been read; callback_ready runs right after the change
    ERROR = 3,    // the read failed for good (every download attempt, or a refused path)
  };

  // The packaged asset path, or a web address beginning "http://" or "https://".
  std::string asset_path;
  // Called once each time a read completes; never empty (a shared do-nothing callable).
  std::function<void()> callback_ready = DoNothing();

  bool IsReady() const { return current_state == STATE::READY; }
  bool IsError() const { return current_state == STATE::ERROR; }
  STATE CurrentState() const { return current_state; }

  // Reads the packaged sheet data "output" synchronously and returns its records; the state
  // becomes READING and stays so. Throws engine::AssetError when "output" is missing and
  // DataFormatError when its text is not sheet data; nothing is returned then.
  virtual BlockDataList StartRead();

  // Starts reading `asset_path` (see above); a read still running is dropped first. The state
  // becomes READING.
  void BeginRead();

  template <class T>
  static void DescribeBase(engine::ClassBuilder<T>& c) {
    c.Field("asset_path", &ResourceCache::asset_path);
    c.Method("BeginRead", &ResourceCache::BeginRead);
  }
  static void Describe(engine::ClassBuilder<ResourceCache>& c) { DescribeBase(c); }

  static const std::function<void()>& DoNothing();

 protected:
  // Whether asset_path is a web address to download, compared case-sensitively.
  bool IsNetworkDownload() const;

  // Reads the packaged asset at asset_path; a path that names no asset completes with an
  // empty asset.
  engine::Routine _StartRead();
  // The base version waits one frame and ends without any effect.
  virtual engine::Routine _StartReadFromNetwork();

  // Takes the content of a completed read (none when the packaged path named no asset) before
  // the state turns READY. Throws DataFormatError for text the loader cannot read; it must
  // then leave everything as it was.
  virtual void AcceptText(const std::optional<std::string>& text);
  // Finishes a read: AcceptText, then asset, READY and callback_ready; or ERROR with a log
  // line naming asset_path when the content is refused (or AcceptText fails in any other way).
  void CompleteRead(const std::optional<std::string>& text);
  void FailRead(const std::string& log_line);

  std::shared_ptr<const TextAsset> asset;
  STATE current_state = STATE::NONE;

 private:
  std::shared_ptr<const TextAsset> GetAsset(const std::string& _name) const;
};
