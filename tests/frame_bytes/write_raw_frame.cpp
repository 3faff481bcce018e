// Writes one frame of what `inkridge render` reads (a G-buffer file, a mesh scene or, without
// an input, the demo scene) as a raw frame file, for programs built without the image and
// mesh libraries.
//
//   write_raw_frame OUT.frame FRAME WxH [INPUT]
#include <exception>
#include <iostream>
#include <string>

#include "cli/frame_range.h"
#include "cli/render_input.h"
#include "frame_bytes/raw_frame_file.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: write_raw_frame OUT.frame FRAME WxH [INPUT]\n";
    return 2;
  }
  try {
    inkhost::InputRequest request;
    if (argc == 5) request.path = argv[4];
    const inkhost::FrameRange frames = inkhost::parseFrameRange(argv[2]);
    if (!request.path) request.size = inkhost::parseSize(argv[3]);
    request.frames = frames;
    const inkhost::RenderInput input = inkhost::openRenderInput(request);
    inktest::writeRawFrame(argv[1], {frames.first, input.source->frame(frames.first)});
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "write_raw_frame: " << error.what() << "\n";
    return 1;
  }
}
