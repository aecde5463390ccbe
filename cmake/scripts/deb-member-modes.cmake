# Run by cpack after it has built the packages (CPACK_POST_BUILD_SCRIPTS).
#
# cpack gives the three members of a Debian package's ar archive the modes
# of the files it made them from, and so the umask of whoever ran it. This
# writes them as dpkg-deb does, 100644 under any umask, so that the package
# comes out the same byte for byte. Perl is there wherever dpkg-shlibdeps is.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND perl -e [[
      # An ar archive: its magic, then each member's 60-byte header (name 16,
      # time 12, owner 6, group 6, mode 8, size 10, "`\n") and its data,
      # padded to an even length.
      open(my $deb, "+<:raw", $ARGV[0]) or die "$ARGV[0]: $!\n";
      my $bytes = do { local $/; <$deb> };
      substr($bytes, 0, 8) eq "!<arch>\n" or die "$ARGV[0]: not an ar archive\n";
      for (my $at = 8; $at < length $bytes;) {
        substr($bytes, $at + 58, 2) eq "`\n" or die "$ARGV[0]: bad member header at $at\n";
        substr($bytes, $at + 40, 8) = sprintf("%-8s", "100644");
        my $size = substr($bytes, $at + 48, 10) + 0;
        $at += 60 + $size + $size % 2;
      }
      seek($deb, 0, 0) and print $deb $bytes and close($deb) or die "$ARGV[0]: $!\n";
      ]] ${package} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
