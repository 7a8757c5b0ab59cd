# Sound files for the bench scripts that run a player (sourced, not run:
# bench/run only runs the *.sh files).

# Silence, 8 kHz mono 16 bit: a 44-byte header and zeros.
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
silence() { # file seconds
    local frames=$((8000 * $2))
    {
        printf 'RIFF'; le32 $((36 + frames * 2)); printf 'WAVEfmt '
        le32 16; printf '\x01\x00\x01\x00'; le32 8000; le32 16000; printf '\x02\x00\x10\x00'
        printf 'data'; le32 $((frames * 2))
        head -c $((frames * 2)) /dev/zero
    } > "$1"
}
