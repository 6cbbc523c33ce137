# Turns the glyph table of the built-in font (lines "glyph <code point>",
# then 16 rows of '#' ink and '.' paper, 8 wide) into a BDF bitmap font that
# FreeType opens from memory.
# Usage: cmake -DINPUT=<table> -DOUTPUT=<bdf file> -P glyphs-to-bdf.cmake
if(NOT INPUT OR NOT OUTPUT)
  message(FATAL_ERROR "glyphs-to-bdf: INPUT and OUTPUT are required")
endif()

set(CELL_W 8)
set(CELL_H 16)
set(ASCENT 12)
set(DESCENT 4)

# Hex digit of each four-pixel group, '#' read as 1.
set(nibble_0000 0)
set(nibble_0001 1)
set(nibble_0010 2)
set(nibble_0011 3)
set(nibble_0100 4)
set(nibble_0101 5)
set(nibble_0110 6)
set(nibble_0111 7)
set(nibble_1000 8)
set(nibble_1001 9)
set(nibble_1010 A)
set(nibble_1011 B)
set(nibble_1100 C)
set(nibble_1101 D)
set(nibble_1110 E)
set(nibble_1111 F)

file(STRINGS "${INPUT}" lines)
set(glyphs "")
set(count 0)
set(rows_left 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^# " OR line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^glyph ([0-9]+)$")
    if(NOT rows_left EQUAL 0)
      message(FATAL_ERROR "glyphs-to-bdf: glyph before ${CMAKE_MATCH_1} is short of rows")
    endif()
    set(code ${CMAKE_MATCH_1})
    math(EXPR count "${count} + 1")
    string(APPEND glyphs "STARTCHAR U+${code}\nENCODING ${code}\nSWIDTH 500 0\nDWIDTH ${CELL_W} 0\n"
                         "BBX ${CELL_W} ${CELL_H} 0 -${DESCENT}\nBITMAP\n")
    set(rows_left ${CELL_H})
    continue()
  endif()
  if(NOT line MATCHES "^[#.]+$")
    message(FATAL_ERROR "glyphs-to-bdf: unexpected line '${line}'")
  endif()
  string(LENGTH "${line}" width)
  if(NOT width EQUAL CELL_W OR rows_left EQUAL 0)
    message(FATAL_ERROR "glyphs-to-bdf: bad row '${line}' in glyph ${code}")
  endif()
  string(REPLACE "#" "1" bits "${line}")
  string(REPLACE "." "0" bits "${bits}")
  string(SUBSTRING "${bits}" 0 4 high)
  string(SUBSTRING "${bits}" 4 4 low)
  string(APPEND glyphs "${nibble_${high}}${nibble_${low}}\n")
  math(EXPR rows_left "${rows_left} - 1")
  if(rows_left EQUAL 0)
    string(APPEND glyphs "ENDCHAR\n")
  endif()
endforeach()
if(NOT rows_left EQUAL 0)
  message(FATAL_ERROR "glyphs-to-bdf: the last glyph is short of rows")
endif()

file(WRITE "${OUTPUT}"
  "STARTFONT 2.1\n"
  "FONT -quoddle-system-medium-r-normal--${CELL_H}-160-75-75-c-80-iso10646-1\n"
  "SIZE ${CELL_H} 75 75\n"
  "FONTBOUNDINGBOX ${CELL_W} ${CELL_H} 0 -${DESCENT}\n"
  "STARTPROPERTIES 10\n"
  "FAMILY_NAME \"Quoddle System\"\n"
  "WEIGHT_NAME \"Medium\"\n"
  "SLANT \"R\"\n"
  "PIXEL_SIZE ${CELL_H}\n"
  "FONT_ASCENT ${ASCENT}\n"
  "FONT_DESCENT ${DESCENT}\n"
  "SPACING \"C\"\n"
  "DEFAULT_CHAR 0\n"
  "CHARSET_REGISTRY \"ISO10646\"\n"
  "CHARSET_ENCODING \"1\"\n"
  "ENDPROPERTIES\n"
  "CHARS ${count}\n"
  "${glyphs}"
  "ENDFONT\n")
