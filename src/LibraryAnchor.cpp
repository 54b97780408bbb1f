// Gives every library at least one unit. Its name stays inside the unit: a unity build puts the
// anchor into a batch with other files of each library, and one name linked from every library
// would be defined many times.
namespace { [[maybe_unused]] int libraryAnchor = 0; }
