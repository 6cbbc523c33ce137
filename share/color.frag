#version 150
// The game picture, multiplied by the tint "myColor"; always opaque.
in vec4 color;
in vec2 texCoord;
uniform sampler2D tex;
uniform vec4 myColor;
out vec4 fragColor;

void main() {
  vec4 texel = texture(tex, texCoord);
  fragColor = vec4(texel.rgb * color.rgb * myColor.rgb, 1.0);
}
