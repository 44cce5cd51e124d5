#pragma once

#include "skin/MarkupStatic.h"

#include <memory>
#include <string>

// A progress bar drawn from markup: a filled part in the bar colour and the
// rest in light grey, both shaded from top to bottom, optionally inside a
// one-pixel border and with a percentage label over it.
//
// Owners set the colours and flags, call SetPos(0), then UpdateMarkup, then
// show it; later progress comes through SetPos.
class CCommonProgress : public CMarkupStatic
{
public:
    ~CCommonProgress() override;

    // A percentage from 0 to 100; above 100 nothing changes. With a drawn bar
    // the filled part is resized and the bar repainted at once, and the label
    // shows the new percentage.
    void SetPos(UINT position);
    UINT GetPos() const { return m_position; }
    // Builds the bar (and the label, created once) for the client size.
    void UpdateMarkup();

    void SetBarColour(const std::string& colour) { m_barColour = colour; }
    // Kept for owners; the unfilled part is always light grey.
    void SetBackgroundColour(const std::string& colour) { m_backgroundColour = colour; }
    void SetBorder(bool border, int padding, const std::string& colour);
    void SetLabel(bool label, const std::string& colour, const std::string& alignment, int fontSize);

    // The width the percentage is measured on: the client width, less the
    // border and its padding on both sides when there is a border.
    int FillAreaWidth() const;
    CMarkupStatic* GetLabel() const { return m_label.get(); }

private:
    int FilledWidth() const;
    std::string BarMarkup(int width, int height) const;
    std::string LabelMarkup(int width, int height) const;
    void UpdateLabel(int width, int height);

    int m_barWidth = 0;
    UINT m_position = 0;
    bool m_border = false;
    int m_borderPadding = 0;
    std::string m_borderColour = "#3E9AE8";
    std::string m_barColour = "#3E9AE8";
    std::string m_backgroundColour;
    bool m_showLabel = false;
    std::string m_labelColour = "#000000";
    std::string m_labelAlignment = "Center";
    int m_labelFontSize = 14;
    std::unique_ptr<CMarkupStatic> m_label;
};
