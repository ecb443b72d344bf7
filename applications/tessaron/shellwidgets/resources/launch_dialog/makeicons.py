# Draws the launch dialog's three button icons (run from this folder to remake them).
import zlib, struct, sys
def png(path, w, h, px):
    raw = b''.join(b'\x00' + b''.join(bytes(px(x, y)) for x in range(w)) for y in range(h))
    def chunk(t, d):
        c = t + d
        return struct.pack('>I', len(d)) + c + struct.pack('>I', zlib.crc32(c) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) \
        + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)

def icon(shape, colour):
    def px(x, y):
        inside = 2 <= x < 30 and 2 <= y < 30
        if not inside:
            return (0, 0, 0, 0)
        if shape(x, y):
            return (255, 255, 255, 255)
        return colour + (255,)
    return px

plus = lambda x, y: (14 <= x < 18 and 8 <= y < 24) or (14 <= y < 18 and 8 <= x < 24)
folder = lambda x, y: (8 <= x < 24 and 12 <= y < 24) or (8 <= x < 15 and 9 <= y < 12)
cross = lambda x, y: 8 <= x < 24 and 8 <= y < 24 and (abs(x - y) < 2 or abs(x + y - 31) < 2)
png('launch_dialog/new.png', 32, 32, icon(plus, (46, 125, 50)))
png('launch_dialog/open.png', 32, 32, icon(folder, (21, 101, 192)))
png('launch_dialog/exit.png', 32, 32, icon(cross, (183, 28, 28)))
