// Measures, for one G-buffer frame and the --dump folder of its drawing, how the silhouette
// marks relate to the frame's geometry. Not a test: a measuring tool for choosing settings.
//
//   line_marks_measure GBUFFER.exr DUMP_FOLDER
//
// On 3x3 blocks that lie on one object (no background, one object id), with d the centre's
// distance and dMin, dMax the block's:
// - smooth: dMax / d and d / dMin at most 1.05 (neighbours step by less than 5%);
// - jump: dMax / d at least 1.10 (the centre is the near side of a jump of the object over
//   itself, such as an ear over a head).
// It prints the share of detected silhouette marks (edges_detected.png) that lie on smooth
// blocks, the share of jump pixels that are marked, and the same two for the drawing: the
// traced silhouette chains (chains_silhouette.json), a jump counting as drawn when a chain
// point lies within one pixel of it. Last, the share of detected crease marks that survive
// their clearing beside silhouettes (edges_suppressed.png).
#include <OpenImageIO/imageio.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "gbuffer/gbuffer_file.h"

namespace {

using inkhost::FrameSamples;

enum class BlockKind { other, smooth, jump };

std::vector<BlockKind> classify(const FrameSamples& frame) {
  const int w = frame.width, h = frame.height;
  std::vector<BlockKind> kinds(static_cast<std::size_t>(w) * h, BlockKind::other);
  for (int y = 1; y < h - 1; ++y) {
    for (int x = 1; x < w - 1; ++x) {
      const auto& centre = frame.samples[static_cast<std::size_t>(y) * w + x];
      if (!centre.hit) continue;
      bool oneObject = true;
      double dMin = centre.distance, dMax = centre.distance;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const auto& s = frame.samples[static_cast<std::size_t>(y + dy) * w + x + dx];
          oneObject = oneObject && s.hit && s.objectId == centre.objectId;
          dMin = std::min<double>(dMin, s.distance);
          dMax = std::max<double>(dMax, s.distance);
        }
      }
      if (!oneObject) continue;
      const double d = centre.distance;
      BlockKind& kind = kinds[static_cast<std::size_t>(y) * w + x];
      if (dMax >= 1.10 * d) {
        kind = BlockKind::jump;
      } else if (dMax <= 1.05 * d && d <= 1.05 * dMin) {
        kind = BlockKind::smooth;
      }
    }
  }
  return kinds;
}

// A mark channel (0 silhouette, 1 crease) of the edge map, which is two pixels larger than
// the frame.
std::vector<bool> marksOf(const std::string& path, int channel, int w, int h) {
  auto input = OIIO::ImageInput::open(path);
  if (!input) throw std::runtime_error(path + ": cannot open");
  const OIIO::ImageSpec& spec = input->spec();
  std::vector<unsigned char> pixels(static_cast<std::size_t>(spec.width) * spec.height *
                                    spec.nchannels);
  if (!input->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT8, pixels.data())) {
    throw std::runtime_error(path + ": cannot read");
  }
  std::vector<bool> marks(static_cast<std::size_t>(w) * h, false);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * spec.width + x) * spec.nchannels;
      marks[static_cast<std::size_t>(y) * w + x] = pixels[at + channel] == 255;
    }
  }
  return marks;
}

// Chain points are stored with x one more than the frame's column.
std::vector<bool> chainPixels(const std::string& path, int w, int h) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error(path + ": cannot open");
  const nlohmann::json chains = nlohmann::json::parse(file);
  std::vector<bool> drawn(static_cast<std::size_t>(w) * h, false);
  for (const auto& chain : chains) {
    for (const auto& point : chain) {
      const int x = point[0].get<int>() - 1, y = point[1].get<int>();
      if (x >= 0 && x < w && y >= 0 && y < h) drawn[static_cast<std::size_t>(y) * w + x] = true;
    }
  }
  return drawn;
}

bool nearAny(const std::vector<bool>& set, int x, int y, int w, int h) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && nx < w && ny >= 0 && ny < h && set[static_cast<std::size_t>(ny) * w + nx])
        return true;
    }
  }
  return false;
}

double percent(long part, long whole) { return whole == 0 ? 0 : 100.0 * part / whole; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s GBUFFER.exr DUMP_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    const FrameSamples frame = inkhost::readGBufferFile(argv[1], 1.0);
    const int w = frame.width, h = frame.height;
    const std::string folder = argv[2];
    const std::vector<BlockKind> kinds = classify(frame);
    const std::vector<bool> marks = marksOf(folder + "/edges_detected.png", 0, w, h);
    const std::vector<bool> creases = marksOf(folder + "/edges_detected.png", 1, w, h);
    const std::vector<bool> kept = marksOf(folder + "/edges_suppressed.png", 1, w, h);
    const std::vector<bool> drawn = chainPixels(folder + "/chains_silhouette.json", w, h);
    long markCount = 0, smoothMarks = 0, drawnCount = 0, smoothDrawn = 0;
    long jumps = 0, jumpsMarked = 0, jumpsDrawn = 0, creaseCount = 0, creasesKept = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        const bool smooth = kinds[i] == BlockKind::smooth;
        markCount += marks[i];
        smoothMarks += marks[i] && smooth;
        drawnCount += drawn[i];
        creaseCount += creases[i];
        creasesKept += creases[i] && kept[i];
        smoothDrawn += drawn[i] && smooth;
        if (kinds[i] == BlockKind::jump) {
          ++jumps;
          jumpsMarked += marks[i];
          jumpsDrawn += nearAny(drawn, x, y, w, h);
        }
      }
    }
    std::printf(
        "marks on smooth surfaces %.1f%% (%ld of %ld), jumps marked %.1f%% (%ld of %ld); "
        "drawn on smooth %.1f%% (%ld of %ld), jumps drawn %.1f%%; creases kept %.1f%%\n",
        percent(smoothMarks, markCount), smoothMarks, markCount, percent(jumpsMarked, jumps),
        jumpsMarked, jumps, percent(smoothDrawn, drawnCount), smoothDrawn, drawnCount,
        percent(jumpsDrawn, jumps), percent(creasesKept, creaseCount));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
