# cmake -DIN=<text> -DOUT=<file> -P notepad_text.cmake: writes the UTF-8 text IN as OUT, marked as
# UTF-8 (a byte order mark) with CR LF line ends, the form in which Notepad reads Hungarian right.
string(ASCII 239 187 191 byte_order_mark)
file(READ ${IN} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${byte_order_mark}${text}")
