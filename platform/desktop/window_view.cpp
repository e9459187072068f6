/*
 * Opens the game's window, passes mouse and keyboard on to the game and draws its frames. Open
 * builds an Impl in steps (window, context, scene renderer, ImGui, sound); if a required step
 * fails it returns null and Impl's destructor undoes what was made. PollInput turns events into
 * presses on the UI's canvas or on the world. Present draws the scene, paints the UI over it,
 * swaps the buffers and updates the sound, while SaveScreenshot reads the pixels back before
 * swapping. ImGui serves only to paint: the events go to PointerInput, not to it.
 */
#include "platform/desktop/window_view.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <system_error>
#include <vector>

#include "platform/desktop/png.h"
#include "platform/desktop/scene_renderer.h"
#include "platform/desktop/sound_mixer.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/pointer_input.h"
#include "platform/ui.h"

namespace platform::desktop {

// Made only after the video subsystem has started, since the destructor gives that back in every
// case. A null pointer or a false flag marks a step that Open did not reach.
struct WindowView::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // True once both ImGui backends are running; they may be shut down only then.
    bool imgui = false;
    // Belongs to ImGui's font atlas, so it is not freed here; null means ImGui's own font.
    ImFont* font = nullptr;
    std::unique_ptr<SceneRenderer> scene = std::make_unique<SceneRenderer>();
    // Being a member, it closes after the destructor's body has run, and so still before
    // WindowView calls SDL_Quit.
    SoundMixer sound;
    PointerInput pointer;
    bool fullScreen = false;

    ~Impl() {
        // The backends go before the ImGui context they are attached to, and while the OpenGL
        // context that holds their textures and buffers still exists.
        if (imgui) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        scene.reset();  // its GL objects go while the context is still there
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Measured in window points, the unit of SDL's mouse events, and not in pixels, which can be
    // finer on a dense display. The size is asked for on each call, so a resize needs no handling
    // of its own.
    Canvas CurrentCanvas() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return CanvasFor(w, h);
    }

    void Draw(Engine& engine);
};

namespace {

ImU32 ToImGui(Color c, float alpha = 1) {
    // Clamped first, because a value outside 0 to 255 would spill into the neighbouring channels
    // of the packed colour.
    auto byte = [](float v) { return static_cast<int>(std::lround(mathf::Clamp01(v) * 255)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

// The fonts a Debian desktop has; the first found is the UI's. Without one, ImGui's own small font serves.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// A canvas rectangle (bottom left, y up) as window points (top left, y down).
struct Box {
    ImVec2 min, max;
};
// On a canvas 1080 high at scale 0.5, a rectangle with y 100 and height 50 runs from 465 down to
// 490 in the window.
Box OnWindow(const Canvas& canvas, const Rect& r) {
    return {{r.x * canvas.scale, (canvas.height - r.y - r.height) * canvas.scale},
            {(r.x + r.width) * canvas.scale, (canvas.height - r.y) * canvas.scale}};
}

// Text centred in its box with a shadow, so it reads on any colour below: on one line, shrunk to fit, while
// that leaves it legible; wrapped between words and shrunk further otherwise.
void PaintText(ImDrawList* draw, ImFont* font, const Box& box, const Text& text, float alpha) {
    // A floor of 8 points each way keeps a collapsed box from giving a zero or negative width to
    // fit or wrap to.
    const float width = std::max(8.0f, box.max.x - box.min.x), height = std::max(8.0f, box.max.y - box.min.y);
    const char* s = text.text.c_str();
    float size = std::clamp(height * 0.6f, 10.0f, 64.0f);
    float wrap = 0;  // 0: one line
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, s);
    // One word is never broken: it only shrinks.
    const float smallest = text.text.find(' ') == std::string::npos ? 10.0f : std::max(14.0f, height * 0.3f);
    // The limit is tested before each cut, so the size can end just under it: in a box 40 high, a
    // text of several words goes 24, 21.6, 19.4, 17.5, 15.7, 14.2 and at last 12.8.
    while (extent.x > width && size > smallest) {
        size *= 0.9f;
        extent = font->CalcTextSizeA(size, FLT_MAX, 0, s);
    }
    if (extent.x > width || extent.y > height) {
        wrap = width;
        // Starts again from the full size, as a text broken over lines may fit larger than it did
        // on one.
        size = std::clamp(height * 0.6f, 10.0f, 64.0f);
        // Sixteen tries reach the floor even from 64: fifteen cuts by 0.88 would give about 9.4,
        // which is held at 10. The extent therefore always belongs to the final size.
        for (int i = 0; i < 16; ++i) {
            extent = font->CalcTextSizeA(size, FLT_MAX, wrap, s);
            if ((extent.y <= height && extent.x <= width) || size <= 10.0f) break;
            size = std::max(10.0f, size * 0.88f);
        }
    }
    // A text too big even at the smallest size gets a negative offset and spills evenly over both
    // sides.
    const ImVec2 at{box.min.x + (width - extent.x) * 0.5f, box.min.y + (height - extent.y) * 0.5f};
    // The shadow goes into the list first, so the text lands on top of it.
    draw->AddText(font, size, {at.x + 1.5f, at.y + 1.5f}, ToImGui(Color(0, 0, 0, 0.7f), alpha), s, nullptr, wrap);
    draw->AddText(font, size, at, ToImGui(text.color, alpha), s, nullptr, wrap);
}

// A button drawn as an icon has no pixels here; its name stands in for the icon ("AcceptButton": "Accept").
std::string IconWord(const GameObject& button) {
    std::string name = button.name;
    // The length test leaves an object called just "Button" its name instead of an empty word.
    if (name.size() > 6 && name.ends_with("Button")) name.resize(name.size() - 6);
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool upper = std::isupper(static_cast<unsigned char>(name[i])) != 0;
        // A space goes in only where a capital follows a small letter: "PhoneCall" becomes "Phone
        // Call", while "GPSMap" stays whole.
        if (i > 0 && upper && std::islower(static_cast<unsigned char>(name[i - 1]))) out += ' ';
        out += name[i] == '_' ? ' ' : name[i];
    }
    return out;
}

// Looks at active direct children only. A child's Text counts even when its string is empty; one
// deeper down does not.
bool HasLabel(const GameObject& object) {
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        const GameObject& child = *t.GetChild(i)->gameObject();
        if (child.activeInHierarchy() && child.GetComponent<Text>()) return true;
    }
    return false;
}

// Elements are painted in the order CollectUi gives them, so a later one covers an earlier one.
// Within an element the ground comes first, then the rim, joystick or slider, and the text last.
void PaintUi(Engine& engine, const Canvas& canvas, ImDrawList* draw, ImFont* font) {
    for (const UiElement& e : CollectUi(engine, canvas)) {
        if (e.alpha <= 0.01f) continue;
        const Box box = OnWindow(canvas, e.rect);
        const float rounding = e.button ? 12.0f * canvas.scale : 0.0f;
        const bool locked = e.button && !e.button->IsReachable();
        if (e.image) {
            // A picture by name has no pixels here: its tint fills its rectangle, as far as its fill goes.
            Color tint = e.image->color;
            if (locked) tint = Color::Lerp(tint, Color(0.5f, 0.5f, 0.5f, tint.a), 0.6f);
            const float fill = mathf::Clamp01(e.image->fillAmount);
            // At a fill of 0.25, a box from 100 to 200 is painted from y 175 to 200 if vertical,
            // and from x 100 to 125 otherwise.
            ImVec2 start = box.min, end = box.max;
            // A vertical fill grows up from the bottom edge (the window's y runs down); the others are
            // drawn left to right.
            if (e.image->type == Image::Type::Filled && e.image->fillMethod == Image::FillMethod::Vertical)
                start.y = box.max.y - (box.max.y - box.min.y) * fill;
            else
                end.x = box.min.x + (box.max.x - box.min.x) * fill;
            // A dark ground under the whole box shows the part still empty. It takes the tint's
            // alpha too, so a see-through picture does not leave a dark patch.
            if (fill < 1.0f)
                draw->AddRectFilled(box.min, box.max, ToImGui(Color(0, 0, 0, 0.35f), e.alpha * tint.a), rounding);
            draw->AddRectFilled(start, end, ToImGui(tint, e.alpha), rounding);
        } else if (e.button) {
            // A button without an image would have no ground at all, so it gets a plain one, grey
            // while it is locked.
            draw->AddRectFilled(box.min, box.max,
                                ToImGui(locked ? Color(0.35f, 0.35f, 0.38f, 0.8f) : Color(0.1f, 0.45f, 0.85f, 0.9f),
                                        e.alpha),
                                rounding);
        }
        if (e.button)
            draw->AddRect(box.min, box.max, ToImGui(locked ? Color(0.6f, 0.6f, 0.6f) : Color::White(), e.alpha),
                          rounding, 0, 2.0f);
        if (e.joystick) {
            const ImVec2 centre{(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f};
            const float radius = 0.5f * std::min(box.max.x - box.min.x, box.max.y - box.min.y);
            draw->AddCircleFilled(centre, radius, ToImGui(Color(0, 0, 0, 0.25f), e.alpha), 48);
            draw->AddCircle(centre, radius, ToImGui(Color(1, 1, 1, 0.6f), e.alpha), 48, 3.0f);
            // Vertical is subtracted because the window's y runs down. At a full deflection of 1
            // the knob's centre is 0.7 of the radius out, and with its own 0.3 it just touches the
            // rim.
            const ImVec2 knob{centre.x + e.joystick->Horizontal() * radius * 0.7f,
                              centre.y - e.joystick->Vertical() * radius * 0.7f};
            draw->AddCircleFilled(knob, radius * 0.3f, ToImGui(Color(1, 1, 1, 0.8f), e.alpha), 32);
        }
        if (e.slider) {
            // The limits may be given in either order; the lower one is always at the left end.
            const float lo = std::min(e.slider->minValue, e.slider->maxValue);
            const float hi = std::max(e.slider->minValue, e.slider->maxValue);
            // Equal limits give 0 instead of a division by zero. From 0 to 20, a value of 5 gives
            // 0.25.
            const float share = hi > lo ? (e.slider->value() - lo) / (hi - lo) : 0.0f;
            const float midY = (box.min.y + box.max.y) * 0.5f;
            draw->AddRectFilled({box.min.x, midY - 4}, {box.max.x, midY + 4}, ToImGui(Color(0, 0, 0, 0.4f), e.alpha));
            const float x = box.min.x + (box.max.x - box.min.x) * share;
            draw->AddRectFilled({box.min.x, midY - 4}, {x, midY + 4}, ToImGui(Color(0.2f, 0.7f, 1.0f), e.alpha));
            draw->AddCircleFilled({x, midY}, 10, ToImGui(Color::White(), e.alpha));
        }
        // The icon's word is only for a button with no Text on itself or on an active direct
        // child; one whose own Text is empty stays blank.
        if (e.text && !e.text->text.empty()) {
            PaintText(draw, font, box, *e.text, e.alpha);
        } else if (e.button && !e.text && !HasLabel(*e.object)) {
            Text icon;
            icon.text = IconWord(*e.object);
            // Six points in from each side, which keeps the word clear of the rim.
            const Box inner{{box.min.x + 6, box.min.y + 6}, {box.max.x - 6, box.max.y - 6}};
            PaintText(draw, font, inner, icon, e.alpha * (locked ? 0.6f : 1.0f));
        }
    }
}

}  // namespace

// Leaves the finished frame in the back buffer and does not swap, so that a caller can still read
// it.
void WindowView::Impl::Draw(Engine& engine) {
    int drawableW = 0, drawableH = 0;
    SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
    // The scene comes first because it clears the frame. It works in pixels, while the UI is laid
    // out in points, which ImGui's renderer scales to the drawable.
    scene->Draw(engine, drawableW, drawableH);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The background list can be drawn on without opening an ImGui window.
    PaintUi(engine, CurrentCanvas(), ImGui::GetBackgroundDrawList(), font ? font : ImGui::GetFont());
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

WindowView::WindowView(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowView::~WindowView() {
    // Goes before SDL_Quit, because its destructor still calls SDL to close the window and the
    // audio device.
    impl_.reset();
    SDL_Quit();  // also lets go of the desktop bus connection SDL opened
}

std::unique_ptr<WindowView> WindowView::Open(const WindowSettings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // SDL reads these when it makes the window and the context, so they have to be set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // the outline is drawn only outside its object
    impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    settings.width, settings.height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no OpenGL 3.3 on this display (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Init below compiles shaders and uploads meshes, which needs this context to be current.
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // A fast run draws every frame as soon as it is ready; a played one waits for the display.
    SDL_GL_SetSwapInterval(settings.fast ? 0 : 1);
    if (!impl->scene->Init(error)) return nullptr;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the UI's layout is ImGui's to remember
    io.LogFilename = nullptr;
    // With an error code, a path that cannot be checked counts as absent instead of throwing.
    std::error_code ec;
    for (const char* file : kFontFiles)
        if (std::filesystem::exists(file, ec)) {
            // The glyphs are rasterised once at 48 and scaled from there to the 10 to 64 that
            // PaintText uses.
            impl->font = io.Fonts->AddFontFromFileTTF(file, 48.0f);
            if (impl->font) break;
        }
    if (!impl->font) Log::Warning("window: no TrueType font found; the UI's texts use ImGui's small built-in one");
    ImGui_ImplSDL2_InitForOpenGL(impl->window, impl->context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // Set only after both backends are up, so that an earlier failure does not make the destructor
    // shut down what never started.
    impl->imgui = true;
    // Returns no result: a machine without audio still gets its window.
    impl->sound.Open();
    Log::Info(std::string("window: ") + std::to_string(settings.width) + " x " + std::to_string(settings.height) +
              ", OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return std::unique_ptr<WindowView>(new WindowView(std::move(impl)));
}

void WindowView::PollInput(Engine& engine) {
    Impl& w = *impl_;
    const Canvas canvas = w.CurrentCanvas();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: engine.RequestQuit(); break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) engine.RequestQuit();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    const GameObject* target =
                        w.pointer.Press(engine, canvas,
                                        canvas.FromWindow(static_cast<float>(event.button.x),
                                                          static_cast<float>(event.button.y)));
                    // A press on the open scene reaches the world: the game may ray-cast through it.
                    int width = 0, height = 0;
                    // The world takes the press as shares of the window with y up: at (320, 180)
                    // in a window of 1280 x 720 it is (0.25, 0.75), with an aspect of about 1.78.
                    // An empty window is left out, as its size is the divisor.
                    SDL_GetWindowSize(w.window, &width, &height);
                    if (!target && width > 0 && height > 0)
                        Input::PressPointer({static_cast<float>(event.button.x) / static_cast<float>(width),
                                             1 - static_cast<float>(event.button.y) / static_cast<float>(height), 0},
                                            static_cast<float>(width) / static_cast<float>(height));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT)
                    w.pointer.Release(engine, canvas,
                                      canvas.FromWindow(static_cast<float>(event.button.x),
                                                        static_cast<float>(event.button.y)));
                break;
            case SDL_MOUSEMOTION:
                w.pointer.Move(canvas, canvas.FromWindow(static_cast<float>(event.motion.x),
                                                         static_cast<float>(event.motion.y)));
                break;
            case SDL_KEYDOWN:
                // A held key sends repeated presses, which would flip the mode back and forth.
                if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                    w.fullScreen = !w.fullScreen;
                    SDL_SetWindowFullscreen(w.window, w.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                }
                break;
            default: break;
        }
    }
    // Read after the loop, since SDL brings this array up to date as it gathers events. Scancodes
    // name places on the keyboard, so the WASD block stays where it is on other layouts.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // Passed on at every poll, with no key held as well, so that letting go is noticed too.
    w.pointer.SetKeys(engine, canvas,
                      {.left = keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_A],
                       .right = keys[SDL_SCANCODE_RIGHT] || keys[SDL_SCANCODE_D],
                       .up = keys[SDL_SCANCODE_UP] || keys[SDL_SCANCODE_W],
                       .down = keys[SDL_SCANCODE_DOWN] || keys[SDL_SCANCODE_S]});
}

void WindowView::Present(Engine& engine) {
    impl_->Draw(engine);
    SDL_GL_SwapWindow(impl_->window);
    impl_->sound.Update(engine);
}

bool WindowView::SaveScreenshot(Engine& engine, const std::filesystem::path& file, std::string& error) {
    Impl& w = *impl_;
    // Drawn afresh, because the back buffer's contents are undefined after an earlier swap.
    w.Draw(engine);
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(w.window, &width, &height);
    // The width is widened before multiplying, so the product is worked out as size_t and not as
    // int.
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * height * 3);
    // By default OpenGL pads each row to a multiple of 4 bytes: 801 pixels take 2403 bytes but
    // would be written as 2404, slanting the picture and running past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    // Only after the read, since a swap may discard what was drawn.
    SDL_GL_SwapWindow(w.window);
    // OpenGL reads rows bottom first; a picture file lists them top first.
    std::vector<std::uint8_t> rgb(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    // With a height of 3, rows 0, 1 and 2 are taken from rows 2, 1 and 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)), row,
                    rgb.begin() + static_cast<std::ptrdiff_t>(row * y));
    return WritePng(file, width, height, rgb, error);
}

}  // namespace platform::desktop
