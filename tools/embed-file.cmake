# Embeds a file in the program as a byte array and its size.
# Usage: cmake -DINPUT=<file> -DOUTPUT=<generated .cpp> -DSYMBOL=<name> -P embed-file.cmake
# The source gets `extern const unsigned char <name>[]` and
# `extern const std::size_t <name>_size`.
if(NOT INPUT OR NOT OUTPUT OR NOT SYMBOL)
  message(FATAL_ERROR "embed-file: INPUT, OUTPUT and SYMBOL are required")
endif()
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "embed-file: ${INPUT} does not exist")
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line (CMake regexes have no repeat counts).
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line_of_bytes)
string(REGEX REPLACE "(${line_of_bytes})" "\\1\n" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}"
  "// Generated at build time from ${name}; do not edit.\n"
  "#include <cstddef>\n"
  "extern const unsigned char ${SYMBOL}[] = {\n${bytes}};\n"
  "extern const std::size_t ${SYMBOL}_size = ${size};\n")
