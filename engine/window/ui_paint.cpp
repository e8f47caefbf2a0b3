/*
 * Records changes of paint in ImGui's draw list and carries them out when the list is rendered.
 * UiPainter adds a callback at each change while the frame is being built; later ImGui's renderer
 * walks the list and calls switchPaint, which builds the flat program at its first call and binds
 * it. Going back to textured uses ImGui's own reset marker, and paintSwitch recognises both kinds
 * of callback in a finished list.
 */
#include "engine/window/ui_paint.h"

#include <SDL.h>
#include <imgui.h>

#include <string>

#include "engine/window/gl_functions_impl.h"

namespace rw {

namespace {

// One flat program for the process's one GL context, made at its first use
// with the attribute slots of ImGui's program (whose vertex layout it reads).
struct FlatProgram {
    GlFunctions gl;
    GLuint program = 0;
    GLint projection = -1;
    bool failed = false;

    bool make() {
        if (program || failed) return program != 0;
        // Set before the attempt, so every early return below leaves it true and the build is not
        // tried again each frame; only the successful end clears it.
        failed = true;
        if (*gl.load([](const char* name) { return SDL_GL_GetProcAddress(name); })) return false;
        auto attribLocation = reinterpret_cast<PFNGLGETATTRIBLOCATIONPROC>(SDL_GL_GetProcAddress("glGetAttribLocation"));
        GLint imgui = 0;
        // ImGui's program is still bound when the first switch runs, so the current program is the
        // one to ask for the attribute slots.
        glGetIntegerv(GL_CURRENT_PROGRAM, &imgui);
        if (!attribLocation || !imgui) return false;
        GLint position = attribLocation(GLuint(imgui), "Position"), color = attribLocation(GLuint(imgui), "Color");
        if (position < 0 || color < 0) return false;
        // The slots are written into the source, so the vertex array ImGui has set up feeds this
        // program unchanged.
        const std::string vertex = "#version 330 core\n"
                                   "layout(location = " + std::to_string(position) + ") in vec2 Position;\n"
                                   "layout(location = " + std::to_string(color) + ") in vec4 Color;\n"
                                   "uniform mat4 ProjMtx;\n"
                                   "out vec4 color;\n"
                                   "void main() { color = Color; gl_Position = ProjMtx * vec4(Position, 0.0, 1.0); }\n";
        const char* fragment = "#version 330 core\n"
                               "in vec4 color;\n"
                               "out vec4 outColor;\n"
                               "void main() { outColor = color; }\n";
        GLuint shaders[2] = {compile(GL_VERTEX_SHADER, vertex.c_str()), compile(GL_FRAGMENT_SHADER, fragment)};
        if (!shaders[0] || !shaders[1]) return false;
        GLuint p = gl.CreateProgram();
        for (GLuint s : shaders) gl.AttachShader(p, s);
        gl.LinkProgram(p);
        // An attached shader is only marked for deletion here and goes when the program does.
        for (GLuint s : shaders) gl.DeleteShader(s);
        GLint linked = 0;
        gl.GetProgramiv(p, GL_LINK_STATUS, &linked);
        if (!linked) {
            gl.DeleteProgram(p);
            return false;
        }
        program = p;
        projection = gl.GetUniformLocation(p, "ProjMtx");
        failed = false;
        return true;
    }

    GLuint compile(GLenum kind, const char* source) {
        GLuint s = gl.CreateShader(kind);
        gl.ShaderSource(s, 1, &source, nullptr);
        gl.CompileShader(s);
        GLint ok = 0;
        gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (ok) return s;
        gl.DeleteShader(s);
        return 0;
    }
};

FlatProgram& flatProgram() {
    static FlatProgram p;
    return p;
}

// The callback gets a pointer that is read after set() has returned, so the values need static
// storage.
const UiPaint kFlat = UiPaint::Flat, kOpaque = UiPaint::Opaque;

// Called by ImGui's renderer between two draws of the list. Without the
// program (a driver that refused it) the shapes stay on ImGui's program,
// blended: the same picture at the old cost.
void switchPaint(const ImDrawList*, const ImDrawCmd* cmd) {
    FlatProgram& flat = flatProgram();
    if (!flat.make()) return;
    const ImDrawData* data = ImGui::GetDrawData();
    const float l = data->DisplayPos.x, r = l + data->DisplaySize.x;
    const float t = data->DisplayPos.y, b = t + data->DisplaySize.y;
    // Column-major orthographic matrix with y pointing down. For a display of 800 by 600 at the
    // origin, x = 400 gives 2/800 * 400 - 1 = 0 and y = 0 gives 1, the top edge.
    const float projection[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0,
                                  (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    flat.gl.UseProgram(flat.program);
    flat.gl.UniformMatrix4fv(flat.projection, 1, GL_FALSE, projection);
    if (*static_cast<const UiPaint*>(cmd->UserCallbackData) == UiPaint::Opaque) glDisable(GL_BLEND);
    else glEnable(GL_BLEND);
}

}  // namespace

void UiPainter::set(UiPaint paint) {
    // Also keeps the destructor from adding a callback when the list is already textured.
    if (paint == paint_) return;
    paint_ = paint;
    if (paint == UiPaint::Textured) list_->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    else list_->AddCallback(switchPaint, const_cast<UiPaint*>(paint == UiPaint::Flat ? &kFlat : &kOpaque));
}

bool paintSwitch(const ImDrawCmd& cmd, UiPaint& paint) {
    if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
        paint = UiPaint::Textured;
        return true;
    }
    // Compared by address; for another callback, paint is left untouched.
    if (cmd.UserCallback != switchPaint) return false;
    paint = *static_cast<const UiPaint*>(cmd.UserCallbackData);
    return true;
}

}  // namespace rw
