// The runs of a frame put together: each drawn pixel takes the ink of the run of the group
// that owns it (ink_ownership.h), in the group's colour, or no ink when the group is not
// drawn; every other pixel is paper, as in every run. The runs are taken one by one, as the
// effect draws them into the one picture, so that no run's drawing needs a copy.
#pragma once

#include <cstdint>
#include <vector>

#include "line_sets/ink_ownership.h"
#include "line_sets/line_set_plan.h"
#include "render/frame_renderer.h"

namespace inkhost {

struct LineSetPicture {
  std::vector<std::uint8_t> rgba;  // the drawing, with the alpha the runs kept
  std::vector<InkPixel> ink;       // every pixel that holds ink, in order
};

// The runs a frame needs: those of the groups it shows that are drawn, or when there are none
// the settings' own, so that the effect still draws the frame (and may fail it).
std::vector<bool> runsNeeded(const LineSetPlan& plan, const FrameSurfaces& surfaces);

class SetCompositor {
 public:
  // Keeps references to both, which must outlive it.
  SetCompositor(const LineSetPlan& plan, const InkOwnership& ownership)
      : plan_(plan), ownership_(ownership) {}

  // Keeps the ink that the groups of run `run` own in its drawing (RGBA, the frame's size).
  void takeRun(std::size_t run, const std::vector<std::uint8_t>& drawing);

  // The picture, made from the drawing of the last run, `run`, with the ink of the runs
  // taken before it.
  LineSetPicture finish(std::size_t run, std::vector<std::uint8_t> drawing);

 private:
  struct KeptInk {
    InkPixel pixel;
    std::uint8_t rgb[3];
  };
  struct Owner {
    std::uint32_t index;
    InkGroup group;
  };

  // Calls `inked` with every drawn pixel of `drawing` and its owner, found once for all runs:
  // those of the pixels drawn in runs taken before are kept.
  template <class Inked>
  void forEachDrawn(const std::vector<std::uint8_t>& drawing, bool keepOwners, Inked&& inked);
  // What the drawing's ink at pixel i becomes in its owner's colour: none when `run` is not
  // the owner's run or the owner is not drawn.
  bool inkOfRun(std::size_t run, const std::uint8_t* drawing, Owner owner, KeptInk& kept) const;

  const LineSetPlan& plan_;
  const InkOwnership& ownership_;
  std::vector<Owner> owners_;           // of the pixels drawn in the runs taken, in order
  std::vector<KeptInk> kept_;           // the ink the runs taken own, run after run, each in order
  std::vector<std::size_t> runStarts_;  // where each run's ink begins in kept_
};

// The grey `drawn` of a drawing (255 paper, 0 full ink) in ink of `colour`: the paper's white
// moved toward the colour as far as the grey is dark, so that black ink leaves it as it is.
std::uint8_t tinted(std::uint8_t drawn, std::uint8_t colour);

}  // namespace inkhost
