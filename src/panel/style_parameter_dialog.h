// The dialog that edits the parameters of one line kind's style: a row of label and number
// field per parameter, built from the style's parameter list, and the accept and cancel
// buttons. Accepting stores every field at once into the line kind's parameter container.
#pragma once

#include <cstdint>

#include "host/effect_dialog.h"
#include "host/host_api.h"
#include "styles/style_parameter.h"

namespace inkridge {

class StyleParameterDialog : public ModalDialog {
 public:
  // `parameters` is the line kind's sub-container; the dialog writes into it and never
  // releases it. The title is copied.
  StyleParameterDialog(std::int32_t styleIndex, HostContainer* parameters, const char* title);

  bool buildLayout() override;
  bool fillValues() override;
  bool handleCommand(std::int32_t commandId, const DialogMessage& message) override;

  // Whether the user accepted and every field was stored.
  bool accepted() const { return accepted_; }

  static constexpr std::int32_t kFirstField = 4000;

 private:
  bool storeFields();

  std::int32_t styleIndex_;
  HostContainer* parameters_;
  HostString title_;
  bool accepted_ = false;
};

}  // namespace inkridge
