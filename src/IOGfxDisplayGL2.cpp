// The OpenGL display: an OpenGL 3.3 core context on the game window, the
// colour shader program read from package data (with a plain built-in
// program when those files fail), the two render textures the frame is
// uploaded into, and the GUI's OpenGL binding. The frame always fills the
// whole window. Never composes the frame and never writes the back buffer.
#include "IOGfxDisplayGL2.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "IOGfxPrimitivesSW.h"
#include "IOGfxSurfaceSW.h"
#include "debug.h"
#include "gfx.h"
#include "io_util.h"
#include "paths.h"

// loadShader opens both names as package data files and repeats them in its log messages, so a
// failed load can be traced to its file.
static constexpr const char* VERTEX_SHADER_FILE = "common.vert";
static constexpr const char* FRAGMENT_SHADER_FILE = "color.frag";
// The GUI's OpenGL half puts this line at the head of its own shaders. The 3.3 core context
// requested in prepareWindow accepts GLSL 1.50, and the fallback shaders below use the same
// version.
static constexpr const char* GUI_GLSL_VERSION = "#version 150";

// Used when the package-data shaders do not compile or link: the picture
// untinted, so the game stays visible.
static constexpr const char* FALLBACK_VERTEX_SHADER = R"(#version 150
in vec2 gpu_Vertex;
in vec2 gpu_TexCoord;
in vec4 gpu_Color;
uniform mat4 gpu_ModelViewProjectionMatrix;
out vec2 texCoord;
void main() {
  texCoord = gpu_TexCoord;
  gl_Position = gpu_ModelViewProjectionMatrix * vec4(gpu_Vertex, 0.0, 1.0);
}
)";
// `tex` is never assigned a value from C++: a sampler uniform starts at 0, which matches the
// GL_TEXTURE0 unit drawPicture binds to. Alpha is fixed at 1.0 because the texture stores none.
static constexpr const char* FALLBACK_FRAGMENT_SHADER = R"(#version 150
in vec2 texCoord;
uniform sampler2D tex;
out vec4 fragColor;
void main() { fragColor = vec4(texture(tex, texCoord).rgb, 1.0); }
)";

// One vertex of the picture's quad: corner in clip space, texture position,
// colour. The texture's first row is the picture's top.
struct QuadVertex {
  // Eight packed floats make 32 bytes a vertex: position at byte 0, texture position at 8, colour
  // at 16. drawPicture takes these from offsetof and sizeof, but the rows of PICTURE_QUAD depend
  // on the field order.
  float x, y, u, v, r, g, b, a;
};
// Triangle strip order: top left, bottom left, top right, bottom right, so the two triangles share
// the diagonal from bottom left to top right. Clip-space y = 1 is paired with v = 0, so the first
// uploaded row appears at the top without flipping the pixels.
static constexpr QuadVertex PICTURE_QUAD[4] = {
    {-1, 1, 0, 0, 1, 1, 1, 1},
    {-1, -1, 0, 1, 1, 1, 1, 1},
    {1, 1, 1, 0, 1, 1, 1, 1},
    {1, -1, 1, 1, 1, 1, 1, 1},
};
// The quad is already in clip space, so the shaders' matrix must leave it unchanged.
static constexpr float IDENTITY_MATRIX[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// ---- Shader program ------------------------------------------------------------

// The whole file; empty when it is missing or cannot be read.
static std::string read_text(FILE* in) {
  // Callers pass the result of opening the file unchecked; a failed open becomes the same empty
  // string as a failed read, which compile_shader reports.
  if (in == nullptr) return {};
  std::optional<std::vector<uint8_t>> bytes = io_read_all(in);
  std::fclose(in);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string{};
}

// Shaders and programs have separate query functions in OpenGL, so the caller must say which kind
// `object` is.
static std::string shader_log(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // OpenGL's length includes the closing NUL. A log of "ab" and a newline reports 4, and the loop
  // below strips the NUL and the newline to leave "ab".
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) {
    if (program)
      glGetProgramInfoLog(object, length, nullptr, text.data());
    else
      glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
  return text;
}

// The compiled shader, or 0 with `error` set.
static GLuint compile_shader(GLenum kind, const std::string& source, std::string& error) {
  // Checked before any OpenGL object exists, so this exit has nothing to release.
  if (source.empty()) {
    error = "file not found or empty";
    return 0;
  }
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  // OpenGL copies the text during this call, so `source` need not live longer. The null length
  // array means the text ends at its first NUL.
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  // The log belongs to the shader object, so it must be read before the delete below.
  error = shader_log(shader, false);
  glDeleteShader(shader);
  return 0;
}

// The linked program of both shaders (which it releases), or 0 with `error`.
static GLuint link_program(GLuint vertex, GLuint fragment, std::string& error) {
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Deleting an attached shader only marks it; it lives until the program goes. Both can therefore
  // be released here, before the link result is known, and the caller has nothing to free on
  // either outcome.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  error = shader_log(program, true);
  glDeleteProgram(program);
  return 0;
}

static IOGfxDisplayGL2::ShaderBlock load_block(GLuint program) {
  // The values must follow the field order of ShaderBlock. A name the linked program does not use
  // comes back as -1, and drawPicture skips that input.
  return {glGetAttribLocation(program, "gpu_Vertex"), glGetAttribLocation(program, "gpu_TexCoord"),
          glGetAttribLocation(program, "gpu_Color"), glGetUniformLocation(program, "gpu_ModelViewProjectionMatrix")};
}

// Compiles both package files even when the first fails, so one run logs the problems of both.
// Success sets `shader`; otherwise `fallback_shader` is tried, and drawPicture picks whichever is
// set. If neither is, `shader` and `fallback_shader` stay 0 and no picture is drawn, but the
// display still opens.
void IOGfxDisplayGL2::loadShader() {
  std::string error;
  GLuint vertex = compile_shader(GL_VERTEX_SHADER, read_text(paths_pkgdatafile_fopen(VERTEX_SHADER_FILE, "rb")), error);
  if (vertex == 0)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Failed to load vertex shader (%s): %s\n", VERTEX_SHADER_FILE,
                 error.c_str());
  GLuint fragment =
      compile_shader(GL_FRAGMENT_SHADER, read_text(paths_pkgdatafile_fopen(FRAGMENT_SHADER_FILE, "rb")), error);
  if (fragment == 0)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Failed to load fragment shader (%s): %s\n", FRAGMENT_SHADER_FILE,
                 error.c_str());
  if (vertex != 0 && fragment != 0) {
    // link_program releases both shaders even when linking fails, so they must not be deleted
    // again after it.
    shader = link_program(vertex, fragment, error);
    if (shader == 0)
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Failed to link shader program (%s + %s): %s\n", VERTEX_SHADER_FILE,
                   FRAGMENT_SHADER_FILE, error.c_str());
  } else {
    // When only one of the two compiled, it never reached link_program and has to be released
    // here.
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
  }
  if (shader != 0) {
    color_block = load_block(shader);
    color_loc = glGetUniformLocation(shader, "myColor");
  } else {
    color_block = ShaderBlock{};
    color_loc = -1;
    GLuint plain_vertex = compile_shader(GL_VERTEX_SHADER, FALLBACK_VERTEX_SHADER, error);
    GLuint plain_fragment = compile_shader(GL_FRAGMENT_SHADER, FALLBACK_FRAGMENT_SHADER, error);
    if (plain_vertex != 0 && plain_fragment != 0) fallback_shader = link_program(plain_vertex, plain_fragment, error);
    if (fallback_shader != 0) fallback_block = load_block(fallback_shader);
  }
}

// ---- The display ---------------------------------------------------------------

IOGfxDisplayGL2::IOGfxDisplayGL2(int w, int h, Uint32 flags) : IOGfxDisplay(w, h, true, flags | SDL_WINDOW_OPENGL) {}

// Runs while the window still exists, before the base class destructor. close() resets its
// handles, so destroying a display that was already closed releases nothing twice.
IOGfxDisplayGL2::~IOGfxDisplayGL2() { IOGfxDisplayGL2::close(); }

void IOGfxDisplayGL2::prepareWindow() {
  // The GUI's OpenGL half needs GLSL 1.50; 3.3 core is the oldest context
  // with everything the picture's quad uses.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  // A core profile has no default vertex array object, which is why createRenderer makes
  // `quad_array` for a single quad.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// The order is fixed: the context needs the window, and the textures need the context. A failing
// step stops the chain and leaves what was already made for close() to release.
bool IOGfxDisplayGL2::open() { return IOGfxDisplay::open() && createRenderer() && createRenderTexture(); }

bool IOGfxDisplayGL2::createRenderer() {
  renderer = SDL_GL_CreateContext(window);
  if (renderer == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Unable to create renderer: %s\n", SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(window, renderer);
  // The GUI context must exist before the platform and renderer halves below, as both attach
  // themselves to it.
  startGui();
  ImGui_ImplSDL2_InitForOpenGL(window, renderer);
  ImGui_ImplOpenGL3_Init(GUI_GLSL_VERSION);
  gui_started = true;

  // The quad's vertices never change, so they are uploaded once. The attribute layout is not set
  // here, because the locations depend on which program is in use; drawPicture sets it for each
  // draw.
  glGenVertexArrays(1, &quad_array);
  glGenBuffers(1, &quad_buffer);
  glBindVertexArray(quad_array);
  glBindBuffer(GL_ARRAY_BUFFER, quad_buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof PICTURE_QUAD, PICTURE_QUAD, GL_STATIC_DRAW);
  glBindVertexArray(0);
  loadShader();
  return true;
}

// A 640 x 480 texture, or 0 with the GL error code. It keeps no alpha: the
// frame's fourth byte is padding (0), and the GUI's "Game Display" window
// blends the picture by its alpha.
static GLuint make_render_texture(GLenum& error) {
  // OpenGL keeps errors until they are read, one per call. Draining them first makes the check
  // below report this texture's failure and not that of an earlier call.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The null pointer reserves storage without filling it. BGRA with the reversed packed type reads
  // each pixel as one 32-bit number with blue in the lowest byte, matching XRGB8888: 0x00FF8000
  // gives red 255, green 128, blue 0 on either byte order.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, GFX_SCREEN_W, GFX_SCREEN_H, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  // Clamping keeps linear filtering from mixing in pixels of the opposite edge at the picture's
  // border. The filters are set in flip; the default minifying filter expects mipmaps, which this
  // texture does not have.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  error = glGetError();
  if (error == GL_NO_ERROR) return texture;
  glDeleteTextures(1, &texture);
  return 0;
}

bool IOGfxDisplayGL2::createRenderTexture() {
  GLenum error = GL_NO_ERROR;
  render_texture_linear = make_render_texture(error);
  if (render_texture_linear == 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Unable to create render texture: %s",
                 ("OpenGL error " + std::to_string(error)).c_str());
    return false;
  }
  render_texture_nearest = make_render_texture(error);
  if (render_texture_nearest == 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Unable to create debug render texture: %s",
                 ("OpenGL error " + std::to_string(error)).c_str());
    return false;
  }
  // Has the frame's size and 32-bit layout, so flip can upload it through the same path as the
  // back buffer.
  faded = SDL_CreateRGBSurfaceWithFormat(0, GFX_SCREEN_W, GFX_SCREEN_H, 32, SDL_PIXELFORMAT_RGB888);
  if (faded == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Unable to create render texture: %s", SDL_GetError());
    return false;
  }
  return true;
}

void IOGfxDisplayGL2::close() {
  if (renderer != nullptr) {
    // The deletes below act on the current context, so this display's context has to be current
    // first.
    SDL_GL_MakeCurrent(window, renderer);
    // The OpenGL half keeps its state in the GUI context, so it can be shut down only while that
    // context exists, and only if it was started.
    if (gui_started && ImGui::GetCurrentContext() != nullptr) ImGui_ImplOpenGL3_Shutdown();
    gui_started = false;
    if (shader != 0) glDeleteProgram(shader);
    if (fallback_shader != 0) glDeleteProgram(fallback_shader);
    shader = fallback_shader = 0;
    // OpenGL ignores the name 0 in deletes, so this also works when open() failed before both
    // textures were made.
    GLuint textures[] = {render_texture_linear, render_texture_nearest};
    glDeleteTextures(2, textures);
    render_texture_linear = render_texture_nearest = 0;
    glDeleteBuffers(1, &quad_buffer);
    glDeleteVertexArrays(1, &quad_array);
    quad_buffer = quad_array = 0;
    SDL_GL_DeleteContext(renderer);
    renderer = nullptr;
  }
  SDL_FreeSurface(faded);
  faded = nullptr;
  // Last, because the base class destroys the window that the context was attached to.
  IOGfxDisplay::close();
}

void IOGfxDisplayGL2::logDisplayInfo() {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Quoddle graphics mode: IOGfxDisplayGL2");
  IOGfxDisplay::logDisplayInfo();
  // The lines below query the driver and need a live context; without one, only the general
  // information is logged.
  if (renderer == nullptr) return;
  SDL_GL_MakeCurrent(window, renderer);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Current renderer:\n");
  const GLubyte* name = glGetString(GL_RENDERER);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨  Renderer driver: %s",
              name != nullptr ? reinterpret_cast<const char*>(name) : "(unknown)");
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨  OpenGL Version: %d.%d", major, minor);
  // GLSL follows the context version from 3.3 on (3.3 -> 330).
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Shader versions supported: %d to %d", 150, major * 100 + minor * 10);
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  SDL_PixelFormatEnumToMasks(0, &bpp, &r, &g, &b, &a);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Render texture: format: %s", SDL_GetPixelFormatName(0));
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Render texture: access: %s", "SDL_TEXTUREACCESS_STATIC");
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Render texture: width : %d", 0);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Render texture: height: %d", 0);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Render texture: bpp   : %d", bpp);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Render texture: masks : %08x %08x %08x %08x", r, g, b, a);
}

void IOGfxDisplayGL2::clear() {
  if (renderer == nullptr) return;
  SDL_GL_MakeCurrent(window, renderer);
  int dw = 0, dh = 0;
  // The drawable size is in pixels and can be larger than the window size on high-density screens.
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  glViewport(0, 0, dw, dh);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

void IOGfxDisplayGL2::shaderColor(double seconds, float rgba[4]) {
  if (dbg.shader_colcycle) {
    float t = static_cast<float>(seconds);
    // Maps the sine's range of -1 to 1 onto 0 to 1. The channels run one radian apart, so at 0
    // seconds the tint is about 0.50, 0.92, 0.95, and it repeats after about 6.28 seconds.
    rgba[0] = 0.5f * (std::sin(t) + 1.0f);
    rgba[1] = 0.5f * (std::sin(t + 1.0f) + 1.0f);
    rgba[2] = 0.5f * (std::sin(t + 2.0f) + 1.0f);
  } else {
    rgba[0] = dbg.shader_r;
    rgba[1] = dbg.shader_g;
    rgba[2] = dbg.shader_b;
  }
  rgba[3] = 1.0f;
}

void IOGfxDisplayGL2::drawPicture(GLuint texture) {
  bool tinted = shader != 0;
  GLuint program = tinted ? shader : fallback_shader;
  const ShaderBlock& block = tinted ? color_block : fallback_block;
  // Without a program the picture is skipped, but flip goes on to draw the GUI and present.
  if (program == 0) return;
  glUseProgram(program);
  // The fallback program has no tint uniform, and `color_loc` is -1 when the package shader does
  // not use "myColor".
  if (tinted && color_loc >= 0) {
    float rgba[4];
    shaderColor(SDL_GetTicks() / 1000.0, rgba);
    glUniform4fv(color_loc, 1, rgba);
  }
  if (block.modelViewProjection_loc >= 0)
    glUniformMatrix4fv(block.modelViewProjection_loc, 1, GL_FALSE, IDENTITY_MATRIX);
  glBindVertexArray(quad_array);
  glBindBuffer(GL_ARRAY_BUFFER, quad_buffer);
  // Relies on `quad_buffer` being bound: the pointer call records the currently bound array
  // buffer, and its last argument is then a byte offset into that buffer, not an address.
  auto attribute = [](int location, int size, size_t offset) {
    if (location < 0) return;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offset));
  };
  attribute(block.position_loc, 2, offsetof(QuadVertex, x));
  attribute(block.texcoord_loc, 2, offsetof(QuadVertex, u));
  attribute(block.color_loc, 4, offsetof(QuadVertex, r));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // Unbound so that later vertex setup elsewhere cannot alter the quad's array.
  glBindVertexArray(0);
}

// The target rectangle and the interpolation argument are ignored: the quad fills the drawable,
// and filtering follows `dbg.debug_interp`.
void IOGfxDisplayGL2::flip(IOGfxSurface* backbuffer, SDL_Rect*, bool, bool hwflip) {
  if (renderer == nullptr || backbuffer == nullptr) return;
  SDL_GL_MakeCurrent(window, renderer);
  // Both GUI halves must start their frame before ImGui::NewFrame, which uses the display size and
  // input they supply.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  GLuint selected = dbg.debug_interp ? render_texture_linear : render_texture_nearest;
  // The GUI records just the texture's name here and samples it when its draw data is rendered,
  // after the upload below, so its game window shows the current frame.
  drawGuiContent(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(selected)));

  // The cast is unchecked: the back buffer must be an IOGfxSurfaceSW.
  SDL_Surface* source = static_cast<IOGfxSurfaceSW*>(backbuffer)->image;
  bool right_format = source->format->format == getFormat();
  if (!right_format) SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Wrong backbuffer format");
  if (!right_format || source->w != GFX_SCREEN_W || source->h != GFX_SCREEN_H) {
    // The blit converts the format but does not scale, so a larger picture is cropped to 640 x
    // 480.
    SDL_BlitSurface(source, nullptr, faded, nullptr);
    source = faded;
  }
  // The fraction is dropped: 255.9 becomes 255 and is faded, while 256.0 skips the fade. After the
  // conversion above, `source` is already `faded` and the fade works in place.
  int level = static_cast<int>(brightness);
  if (level < 256) {
    gfx_primitives_fade(source, faded, level);
    source = faded;
  }

  GLint filter = dbg.debug_interp ? GL_LINEAR : GL_NEAREST;
  for (GLuint texture : {render_texture_linear, render_texture_nearest}) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  }
  // Both textures carry the same picture and filtering, so only the one the
  // debug window shows is filled and drawn.
  if (SDL_MUSTLOCK(source)) SDL_LockSurface(source);
  glBindTexture(GL_TEXTURE_2D, selected);
  // OpenGL counts the row length in pixels and the pitch is in bytes: 2560 / 4 = 640. A padded
  // pitch is handled the same way. The value is reset after the upload because it would apply to
  // later uploads too.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, source->pitch / 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GFX_SCREEN_W, GFX_SCREEN_H, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                  source->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (SDL_MUSTLOCK(source)) SDL_UnlockSurface(source);

  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  glViewport(0, 0, dw, dh);
  // The picture has to replace what is there over the whole viewport, whatever blending or
  // clipping state was left set.
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  // The upload above happens either way, so the GUI's game window stays current while the main
  // picture is switched off.
  if (debug_drawgame) drawPicture(selected);

  if (!hwflip) {
    // A begun frame must be ended, or the GUI aborts on the next one.
    ImGui::EndFrame();
    return;
  }
  // Render also ends the GUI frame, so EndFrame is needed only on the path above.
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  SDL_GL_SwapWindow(window);
}

void IOGfxDisplayGL2::onSizeChange(int new_w, int new_h) {
  // Storing the size is enough: the viewport is derived from the drawable size on each flip.
  w = new_w;
  h = new_h;
}

SDL_Surface* IOGfxDisplayGL2::screenshot(SDL_Rect* rect) {
  if (renderer == nullptr) return nullptr;
  SDL_GL_MakeCurrent(window, renderer);
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  SDL_Rect area = rect != nullptr ? *rect : SDL_Rect{0, 0, dw, dh};
  if (area.w <= 0 || area.h <= 0) return nullptr;
  // RGBA8888 is a packed 32-bit number with red in the highest byte, the same layout the read
  // below asks for, so rows can be copied unchanged. The caller owns the surface.
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA8888);
  if (shot == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "IOGfxDisplayGL2::screenshot: %s", SDL_GetError());
    return nullptr;
  }
  // OpenGL counts rows from the bottom.
  std::vector<Uint32> rows(static_cast<size_t>(area.w) * area.h);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Converts the top-based rectangle to OpenGL's bottom-based one: with dh = 480, y = 10 and a
  // height of 100, reading starts at row 370. The rows arrive bottom first, and the loop below
  // reverses them.
  glReadPixels(area.x, dh - area.y - area.h, area.w, area.h, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8, rows.data());
  for (int y = 0; y < area.h; y++)
    std::memcpy(gfx_primitives_row(shot, y), rows.data() + static_cast<size_t>(area.h - 1 - y) * area.w,
                4 * static_cast<size_t>(area.w));
  return shot;
}
