-- The password of the database role that the library enables when it
-- connects by itself: taken from the psql variable role_password (and
-- role_name, default TALVO_USER) when the demo script passes one; only a
-- salted hash of it is stored.
\if :{?role_password}
\if :{?role_name}
\else
\set role_name TALVO_USER
\endif
SELECT oracle.define_role_password(upper(:'role_name'), :'role_password');
\endif
