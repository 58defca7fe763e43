-- General database: demo ISO countries and public entities.

set client_min_messages = warning;

insert into iso_tara (cod_tara, tara)
values ('AT', 'Austria'), ('BG', 'Bulgaria'), ('DE', 'Germania'), ('ES', 'Spania'), ('FR', 'Franta'),
       ('HU', 'Ungaria'), ('IT', 'Italia'), ('MD', 'Republica Moldova'), ('RO', 'Romania'),
       ('GB', 'Regatul Unit'), ('US', 'Statele Unite ale Americii');

-- 40112500 is a demo partner's code; 32715062 is stored with "RO" by its
-- partner and so is not matched.
insert into anaf_entitati_publice (cif, data_publicare)
values ('40112500', date '2024-01-15'),
       ('32715062', date '2024-01-15'),
       ('4267117', date '2024-01-15');
