#include "slidewire/scripted/ScriptedModel.h"

std::string ScriptedModel::PictureTitle(const ScriptedSlide& slide)
{
    for (const ScriptedShape& shape : slide.Shapes) {
        if (shape.IsTitle)
            return shape.Text;
    }
    for (const ScriptedShape& shape : slide.Shapes) {
        if (shape.HasTextFrame && !shape.Text.empty())
            return shape.Text;
    }
    return std::string();
}
