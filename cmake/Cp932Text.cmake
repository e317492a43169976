# cmake -DIN=<UTF-8 text> -DOUT=<file> -P Cp932Text.cmake: writes the text as Windows users'
# Notepad reads it, CP932 with CR LF line ends.
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}.utf8" "${text}")
execute_process(COMMAND iconv -f UTF-8 -t CP932 "${OUT}.utf8" OUTPUT_FILE "${OUT}" RESULT_VARIABLE failed)
file(REMOVE "${OUT}.utf8")
if(failed)
    message(FATAL_ERROR "${IN} holds a character that CP932 cannot hold")
endif()
