// Where each frame system runs in the frame. The runtime calls its systems in the order of
// these places, whatever content made first; engine/README.md ("One frame") shows the frame
// with every system in its place. A new system takes a place here, between the ones it must
// follow and precede.
#pragma once

namespace engine {

enum class FramePlace : int {
  kPhysics = 100,    // simulates each physics step, then runs the trigger handlers
  kUi = 200,         // lays out canvases and turns pointer edges into clicks
  kAnimation = 300,  // advances animators and fires their events
  kAudio = 400,      // mixes sound sources
  kSdk = 500,        // the publisher SDK's notices and rewards
};

}  // namespace engine
