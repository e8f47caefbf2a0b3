// The UI's draw list as the window's renderer receives it, drawn headless
// from the real scenes: shapes come on the flat paint (every vertex on the
// font atlas's white pixel, so nothing is lost by not sampling it), opaque
// runs hold only opaque vertices (they are written without blending), text
// stays on ImGui's own textured program, and the list ends there for the
// windows ImGui draws after it.

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "engine/window/ui_layer.h"
#include "engine/window/ui_paint.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

constexpr float kWidth = 1280, kHeight = 720;

class UiDrawList : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(kWidth, kHeight);
        io.DeltaTime = 1.0f / 60;
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    struct Runs {
        int flatVertices = 0, opaqueVertices = 0, textVertices = 0;
        int sampledOutsideText = 0;    // a shape vertex off the white pixel
        int translucentInOpaque = 0;   // a vertex that an unblended run would make solid
        bool endsTextured = true;
    };

    // One UI frame of the engine's current scene, walked as the renderer does.
    Runs draw(rw::Engine& engine) {
        ImGui::NewFrame();
        rw::UiLayer ui;
        ui.draw(engine, kWidth, kHeight);
        ImGui::Render();
        const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
        Runs r;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            rw::UiPaint paint = rw::UiPaint::Textured;
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                if (rw::paintSwitch(cmd, paint) || cmd.UserCallback) continue;
                for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                    const ImDrawVert& v = list->VtxBuffer[int(cmd.VtxOffset + list->IdxBuffer[int(cmd.IdxOffset + i)])];
                    const bool onWhite = v.uv.x == white.x && v.uv.y == white.y;
                    if (paint == rw::UiPaint::Textured) {
                        r.textVertices += !onWhite;
                        continue;
                    }
                    (paint == rw::UiPaint::Flat ? r.flatVertices : r.opaqueVertices) += 1;
                    r.sampledOutsideText += !onWhite;
                    if (paint == rw::UiPaint::Opaque) r.translucentInOpaque += (v.col >> IM_COL32_A_SHIFT & 0xFF) != 0xFF;
                }
            }
            r.endsTextured = r.endsTextured && paint == rw::UiPaint::Textured;
        }
        return r;
    }
};

TEST_F(UiDrawList, ShapesAreFlatOpaqueRunsSolidAndTextTexturedOnTheMenuAndTheDrivingScreen) {
    DrivingScene s;
    s.h().load("GUI");
    s.h().step(1);
    const Runs menu = draw(s.engine());
    s.start();
    s.press(std::string(kGarage) + "/SelectButton");
    s.press("/Canvas/MissionDialog/StartButton");
    s.h().step(1);
    const Runs driving = draw(s.engine());
    for (const auto& [name, r] : {std::pair{"menu", menu}, std::pair{"driving", driving}}) {
        SCOPED_TRACE(name);
        EXPECT_GT(r.flatVertices, 0);
        EXPECT_GT(r.textVertices, 0);
        EXPECT_EQ(r.sampledOutsideText, 0) << "a glyph on the flat paint would show as a solid box";
        EXPECT_EQ(r.translucentInOpaque, 0) << "an edge or a translucent card on the opaque paint would show solid";
        EXPECT_TRUE(r.endsTextured);
    }
}

}  // namespace
