// The picture codec module (pictures/picture_codec.h), found beside the program or the
// plug-in and loaded once for the program's life.
#pragma once

#include "pictures/picture_codec.h"

namespace inkhost {

// The codec; the first call loads the module, later ones (from any thread) wait for that
// load. Throws std::runtime_error naming the module when it is missing or is no codec, on
// every call.
const PictureCodec& pictureCodec();

// Loads the module on a thread of its own while a render reads its first frames, and waits
// for that load when it goes out of scope, also when the render fails: the program must not
// end while the system's loader is still starting the library's own libraries. Made once
// the plug-in is loaded: both loads would queue for the loader. The load stalls the first
// frames' reading (their memory's first faults wait for the loader's mappings), so a render
// makes it only when it writes pictures through the module.
class PictureCodecPreload {
 public:
  PictureCodecPreload();
  ~PictureCodecPreload();
  PictureCodecPreload(const PictureCodecPreload&) = delete;
  PictureCodecPreload& operator=(const PictureCodecPreload&) = delete;
};

}  // namespace inkhost
