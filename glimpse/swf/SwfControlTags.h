#pragma once

// The control and display-list tags: one small class per tag, each writing
// its body in the field order of the SWF file format.

#include "glimpse/swf/SwfCxform.h"
#include "glimpse/swf/SwfMatrix.h"
#include "glimpse/swf/SwfRgb.h"
#include "glimpse/swf/SwfTag.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SwfEndTag : public SwfTag
{
public:
    void Write(SwfBuffer& out) const override;
};

class SwfShowFrameTag : public SwfTag
{
public:
    void Write(SwfBuffer& out) const override;
    bool IsShowFrame() const override { return true; }
};

// PlaceObject: UI16 id, UI16 depth, MATRIX, optional colour transform.
class SwfPlaceObjectTag : public SwfTag
{
public:
    SwfPlaceObjectTag(uint16_t characterId, uint16_t depth, const SwfMatrix& matrix,
                      std::optional<SwfCxform> colorTransform = std::nullopt);
    void Write(SwfBuffer& out) const override;

private:
    uint16_t m_characterId;
    uint16_t m_depth;
    SwfMatrix m_matrix;
    std::optional<SwfCxform> m_colorTransform;
};

// RemoveObject: UI16 id, UI16 depth. The movie fills in the depth when it
// assigns depths at write time.
class SwfRemoveObjectTag : public SwfTag
{
public:
    SwfRemoveObjectTag(uint16_t characterId, uint16_t depth);
    void SetDepth(uint16_t depth) { m_depth = depth; }
    uint16_t GetDepth() const { return m_depth; }
    void Write(SwfBuffer& out) const override;

private:
    uint16_t m_characterId;
    uint16_t m_depth;
};

// SetBackgroundColor: an RGB colour (never with alpha).
class SwfSetBackgroundColorTag : public SwfTag
{
public:
    explicit SwfSetBackgroundColorTag(SwfRgb color);
    void Write(SwfBuffer& out) const override;

private:
    SwfRgb m_color;
};

// Protect without a password: an empty body.
class SwfProtectTag : public SwfTag
{
public:
    void Write(SwfBuffer& out) const override;
};

// PlaceObject2: a flag byte (ClipActions, ClipDepth, Name, Ratio,
// ColorTransform, Matrix, Character, Move from the top bit down), UI16 depth,
// then each present field in that order, the name before the clip depth.
class SwfPlaceObject2Tag : public SwfTag
{
public:
    explicit SwfPlaceObject2Tag(uint16_t depth);

    void SetDepth(uint16_t depth) { m_depth = depth; }
    uint16_t GetDepth() const { return m_depth; }
    void SetCharacter(uint16_t characterId) { m_characterId = characterId; }
    void SetMatrix(const SwfMatrix& matrix) { m_matrix = matrix; }
    void SetColorTransform(const SwfCxform& transform) { m_colorTransform = transform; }
    void SetRatio(uint16_t ratio) { m_ratio = ratio; }
    void SetName(const std::string& name) { m_name = name; }
    void SetClipDepth(uint16_t clipDepth) { m_clipDepth = clipDepth; }
    void SetMove(bool move) { m_move = move; }

    void Write(SwfBuffer& out) const override;

private:
    uint16_t m_depth;
    bool m_move = false;
    std::optional<uint16_t> m_characterId;
    std::optional<SwfMatrix> m_matrix;
    std::optional<SwfCxform> m_colorTransform;
    std::optional<uint16_t> m_ratio;
    std::optional<std::string> m_name;
    std::optional<uint16_t> m_clipDepth;
};

class SwfRemoveObject2Tag : public SwfTag
{
public:
    explicit SwfRemoveObject2Tag(uint16_t depth);
    void Write(SwfBuffer& out) const override;

private:
    uint16_t m_depth;
};

// FrameLabel: the label as a NUL-terminated string (bytes unconverted).
class SwfFrameLabelTag : public SwfTag
{
public:
    explicit SwfFrameLabelTag(std::string label);
    void Write(SwfBuffer& out) const override;

private:
    std::string m_label;
};

// Bytes that already form complete tags, written unchanged without a header.
class SwfRawTag : public SwfTag
{
public:
    explicit SwfRawTag(std::vector<uint8_t> bytes);
    void Write(SwfBuffer& out) const override;

private:
    std::vector<uint8_t> m_bytes;
};
