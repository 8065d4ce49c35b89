# Sourced by the drivers of runs that write saves. make_base REPOSITORY NAME
# sets $base to a new folder of its own, removed when the driver exits: its
# data/ links to the repository's data folders and holds a real, empty
# data/save/pbemsave, so no run writes into the repository.
make_base() {
  local repo=$1 folder name
  base=$(mktemp -d "${TMPDIR:-/tmp}/$2.XXXXXX") || exit 1
  trap 'rm -rf "$base"' EXIT
  mkdir -p "$base/data/save/pbemsave"
  for folder in "$repo"/data/*/; do
    name=$(basename "$folder")
    [ "$name" = save ] || ln -s "$folder" "$base/data/$name"
  done
}
