#pragma once
// How the UI's shapes reach the window. ImGui draws every triangle with one
// program that samples its font atlas and blends with what lies beneath. A
// card, a coin or a bar needs neither the texture nor, where it is opaque,
// the blend, and on a software rasteriser the texture fetch and the read of
// the pixel beneath cost several times the colour itself. So the UI marks
// runs of its draw list: textured (ImGui's own program: text), flat (a
// colour per vertex, blended: shadows, rims, anti-aliased edges) or opaque
// (a colour per vertex written over what is there: the inside of a solid
// card). A callback at the start of each run switches the program and the
// blend; the list ends textured, as ImGui's own windows expect it.

struct ImDrawList;
struct ImDrawCmd;

namespace rw {

enum class UiPaint { Textured, Flat, Opaque };

class UiPainter {
public:
    // The list is textured (ImGui's state) until told otherwise.
    explicit UiPainter(ImDrawList* list) : list_(list) {}
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;
    ~UiPainter() { set(UiPaint::Textured); }

    ImDrawList* list() const { return list_; }
    // What follows on the list is drawn with this paint (a callback only
    // where it changes).
    void set(UiPaint paint);

private:
    ImDrawList* list_;
    UiPaint paint_ = UiPaint::Textured;
};

// The paint a draw command switches to, when it is one of these callbacks;
// false otherwise (a plain draw, or another callback).
bool paintSwitch(const ImDrawCmd& cmd, UiPaint& paint);

}  // namespace rw
