#version 150
// Passes the picture's corners, texture coordinates and vertex colour on.
in vec2 gpu_Vertex;
in vec2 gpu_TexCoord;
in vec4 gpu_Color;
uniform mat4 gpu_ModelViewProjectionMatrix;
out vec4 color;
out vec2 texCoord;

void main() {
  color = gpu_Color;
  texCoord = gpu_TexCoord;
  gl_Position = gpu_ModelViewProjectionMatrix * vec4(gpu_Vertex, 0.0, 1.0);
}
